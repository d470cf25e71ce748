# The inbox column, its holders and the stale-data banner.
qv_test(shell_inbox_rules_tests
  SOURCES shell_inbox_rules_test.cpp
  LIBS quorvel_app_shell)

qv_test(shell_inbox_holders_tests
  SOURCES shell_inbox_holders_test.cpp
  LIBS quorvel_app_shell quorvel_test_server)

# Real windows under Xvfb against the scripted server.
qv_test(shell_inbox_column_tests
  SOURCES shell_inbox_column_test.cpp shell_conversation_strip_test.cpp
  LIBS quorvel_app_shell quorvel_test_server quorvel_ui_test_support
  LABELS ui
  DISPLAY)
target_compile_definitions(shell_inbox_column_tests PRIVATE QV_TEST_ASSETS_DIR="${QV_BUNDLE_ASSETS_DIR}")
add_dependencies(shell_inbox_column_tests quorvel_app_fonts quorvel_assets)
