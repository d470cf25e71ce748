# The media client and the transfers of the feature screens, against the scripted server.
qv_test(server_media_client_tests
  SOURCES server_media_client_test.cpp
  LIBS quorvel_app_server quorvel_test_server)
qv_test(server_transfers_tests
  SOURCES server_transfers_test.cpp
  LIBS quorvel_app_server quorvel_test_server)
