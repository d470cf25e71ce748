# The worker link, the sync worker and its command loop, connection supervision and the API
# client facade.
qv_test(server_worker_handle_tests
  SOURCES server_worker_handle_test.cpp
  LIBS quorvel_app_server)
qv_test(server_worker_supervisor_tests
  SOURCES server_worker_supervisor_test.cpp
  LIBS quorvel_app_server quorvel_test_server)
qv_test(server_worker_loop_tests
  SOURCES server_worker_loop_test.cpp
  LIBS quorvel_app_server quorvel_test_server)
