qv_test(chat_sync_progress_tests
  SOURCES chat_sync_progress_test.cpp
  LIBS quorvel_app_chat_sync_link)
