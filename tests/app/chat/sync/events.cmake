# Realtime chat events applied to a real encrypted database.
qv_test(chat_sync_events_tests
  SOURCES chat_sync_events_test.cpp
  LIBS quorvel_app_chat_sync_worker)
