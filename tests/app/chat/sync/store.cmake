# Storing messages and conversations on a real encrypted database.
qv_test(chat_sync_store_tests
  SOURCES chat_sync_store_test.cpp
  LIBS quorvel_app_chat_sync_worker)
# An own message from elsewhere beside a queued one, run by the real sync worker against the
# scripted server.
qv_test(chat_sync_own_echo_tests
  SOURCES chat_sync_own_echo_test.cpp
  LIBS quorvel_app_server quorvel_app_session quorvel_test_server)
