qv_test(server_cached_read_tests
  SOURCES server_cached_read_test.cpp
  LIBS quorvel_app_server)
