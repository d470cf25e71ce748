qv_test(chat_call_event_tests
  SOURCES chat_call_event_test.cpp
  LIBS quorvel_app_chat_sync_worker)
