# The chat call's answers and the conversation operations, against the scripted server and a real
# encrypted database.
qv_test(chat_sync_operations_tests
  SOURCES chat_sync_call_failures_test.cpp chat_sync_operations_test.cpp
  LIBS quorvel_app_chat_sync_worker quorvel_test_server)
