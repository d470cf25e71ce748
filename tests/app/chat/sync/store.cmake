# Storing messages and conversations on a real encrypted database.
qv_test(chat_sync_store_tests
  SOURCES chat_sync_store_test.cpp
  LIBS quorvel_app_chat_sync_worker)
# The stores that can lose rows, run by the real sync worker against the scripted server: an own
# message from elsewhere beside a queued one, and the message walks that delete stored rows.
qv_test(chat_sync_own_echo_tests
  SOURCES chat_sync_own_echo_test.cpp
  LIBS quorvel_app_server quorvel_app_session quorvel_test_server)
qv_test(chat_sync_message_prune_tests
  SOURCES chat_sync_message_prune_test.cpp
  LIBS quorvel_app_server quorvel_test_server)
