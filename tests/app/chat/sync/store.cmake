# Storing messages and conversations on a real encrypted database.
qv_test(chat_sync_store_tests
  SOURCES chat_sync_store_test.cpp
  LIBS quorvel_app_chat_sync_worker)
