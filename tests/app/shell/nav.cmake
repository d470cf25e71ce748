# The rail's items, the local counts, the rail and phone bar, and the shortcuts.
qv_test(shell_nav_items_tests
  SOURCES shell_nav_items_test.cpp
  LIBS quorvel_app_shell)

qv_test(shell_nav_counts_tests
  SOURCES shell_nav_counts_test.cpp
  LIBS quorvel_app_shell quorvel_test_server)

# Real windows under Xvfb: key events, clicks and what the rail shows.
foreach(_nav shortcuts rail)
  qv_test(shell_nav_${_nav}_tests
    SOURCES shell_nav_${_nav}_test.cpp
    LIBS quorvel_app_shell quorvel_test_server quorvel_ui_test_support
    LABELS ui
    DISPLAY)
  target_compile_definitions(shell_nav_${_nav}_tests PRIVATE QV_TEST_ASSETS_DIR="${QV_BUNDLE_ASSETS_DIR}")
  add_dependencies(shell_nav_${_nav}_tests quorvel_app_fonts quorvel_assets)
endforeach()
