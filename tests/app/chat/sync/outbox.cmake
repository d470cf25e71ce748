qv_test(chat_sync_outbox_tests
  SOURCES chat_sync_outbox_test.cpp
  LIBS quorvel_app_server quorvel_app_session quorvel_test_server)
