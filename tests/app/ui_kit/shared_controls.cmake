# The copyable value with the real clipboard, and avatars drawing pictures fetched from the
# scripted server.
qv_test(ui_kit_shared_controls_tests
  SOURCES ui_kit_shared_controls_test.cpp
  LIBS quorvel_app_ui_kit quorvel_test_server quorvel_ui_test_support
  LABELS ui
  DISPLAY)
target_compile_definitions(ui_kit_shared_controls_tests PRIVATE QV_TEST_ASSETS_DIR="${QV_BUNDLE_ASSETS_DIR}")
add_dependencies(ui_kit_shared_controls_tests quorvel_app_fonts quorvel_assets)
