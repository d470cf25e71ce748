# The main shell's own parts: the chats layout rules, notification taps, the pane flags, and the
# shell in real windows.
qv_test(shell_main_tests
  SOURCES shell_main_layout_test.cpp shell_main_taps_test.cpp
  LIBS quorvel_app_shell)

qv_test(shell_main_flags_tests
  SOURCES shell_main_flags_test.cpp
  LIBS quorvel_app_shell quorvel_test_server)

qv_test(shell_main_ui_tests
  SOURCES shell_main_chat_area_test.cpp shell_main_shell_test.cpp
  LIBS quorvel_app_shell quorvel_test_server quorvel_ui_test_support
  LABELS ui
  SHARDS 8
  DISPLAY)
target_compile_definitions(shell_main_ui_tests PRIVATE QV_TEST_ASSETS_DIR="${QV_BUNDLE_ASSETS_DIR}")
add_dependencies(shell_main_ui_tests quorvel_app_fonts quorvel_assets)

# The shell from the keyboard, hosted in the engine's view with its keyboard pipeline; the view
# loads the embedder tests' stand-in application.
qv_test(shell_main_keyboard_tests
  SOURCES shell_main_keyboard_test.cpp
  LIBS quorvel_app_shell quorvel_test_server quorvel_ui_test_support
  LABELS ui
  DISPLAY)
target_compile_definitions(shell_main_keyboard_tests PRIVATE QV_TEST_ASSETS_DIR="${QV_BUNDLE_ASSETS_DIR}"
  QV_TEST_APP_LIBRARY="$<TARGET_FILE:qv_embedder_test_app>")
add_dependencies(shell_main_keyboard_tests quorvel_app_fonts quorvel_assets qv_embedder_test_app)
