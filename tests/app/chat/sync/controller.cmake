qv_test(chat_sync_controller_tests
  SOURCES chat_sync_controller_test.cpp
  LIBS quorvel_app_server quorvel_test_server)
