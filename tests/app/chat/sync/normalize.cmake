# Server payloads into the store's incoming records, and the typed chat calls of sync against the
# scripted server.
qv_test(chat_sync_normalize_tests
  SOURCES chat_sync_normalize_test.cpp chat_sync_normalize_message_test.cpp
          chat_sync_normalize_conversation_test.cpp
  LIBS quorvel_app_chat_sync_worker)
qv_test(chat_sync_api_tests
  SOURCES chat_sync_api_test.cpp
  LIBS quorvel_app_chat_sync_worker quorvel_test_server)
qv_test(chat_sync_demo_data_tests
  SOURCES chat_sync_demo_data_test.cpp
  LIBS quorvel_app_chat_sync_worker quorvel_test_server)
