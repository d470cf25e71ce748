# The realtime socket's authentication refusals end to end: the real sync worker against a
# stand-in Engine.IO / Socket.IO peer (node, raw `ws`) that refuses every join, or lets it in and
# refuses right after.
qv_test(server_auth_error_tests
  SOURCES server_auth_error_test.cpp
  LIBS quorvel_app_server)
target_compile_definitions(server_auth_error_tests PRIVATE
  QV_SOCKETIO_TEST_SERVER="${CMAKE_CURRENT_SOURCE_DIR}/server_auth_error_peer.js"
  QV_NPM_MODULES="${CMAKE_SOURCE_DIR}/.cache/npm/node_modules")
