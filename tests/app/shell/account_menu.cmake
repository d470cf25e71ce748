# The account menu, its button and the attendance card.
qv_test(shell_account_menu_rules_tests
  SOURCES shell_account_menu_rules_test.cpp
  LIBS quorvel_app_shell)

# Real windows under Xvfb against the scripted server.
qv_test(shell_account_menu_tests
  SOURCES shell_account_menu_test.cpp
  LIBS quorvel_app_shell quorvel_test_server quorvel_ui_test_support
  LABELS ui
  DISPLAY
  PER_CASE)
target_compile_definitions(shell_account_menu_tests PRIVATE QV_TEST_ASSETS_DIR="${QV_BUNDLE_ASSETS_DIR}")
add_dependencies(shell_account_menu_tests quorvel_app_fonts quorvel_assets)
