# The session keeper (token refresh) and the API client, against the scripted server.
qv_test(server_session_keeper_tests
  SOURCES server_session_keeper_test.cpp
  LIBS quorvel_app_server quorvel_test_server)
qv_test(server_chat_api_tests
  SOURCES server_chat_api_test.cpp
  LIBS quorvel_app_server quorvel_test_server)
