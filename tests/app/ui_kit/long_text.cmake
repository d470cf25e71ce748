# The long-text preview (its cut and fade) and the full-text dialog with the display's real
# clipboard, read back by another X client.
qv_test(ui_kit_long_text_tests
  SOURCES ui_kit_long_text_test.cpp
  LIBS quorvel_app_ui_kit quorvel_platform_markdown quorvel_ui_test_support
  LABELS ui
  DISPLAY)
target_compile_definitions(ui_kit_long_text_tests PRIVATE QV_TEST_ASSETS_DIR="${QV_BUNDLE_ASSETS_DIR}")
add_dependencies(ui_kit_long_text_tests quorvel_app_fonts quorvel_assets)
