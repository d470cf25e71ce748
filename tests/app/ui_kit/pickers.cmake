# The calendar, date-picker and emoji-table rules (no window needed).
qv_test(ui_kit_picker_rules_tests
  SOURCES ui_kit_picker_rules_test.cpp
  LIBS quorvel_app_ui_kit)
# The emoji and date pickers in real windows.
qv_test(ui_kit_pickers_tests
  SOURCES ui_kit_pickers_test.cpp
  LIBS quorvel_app_ui_kit quorvel_ui_test_support
  LABELS ui
  DISPLAY)
target_compile_definitions(ui_kit_pickers_tests PRIVATE QV_TEST_ASSETS_DIR="${QV_BUNDLE_ASSETS_DIR}")
add_dependencies(ui_kit_pickers_tests quorvel_app_fonts quorvel_assets)
# The time-of-day picker's dial rules and the dialog in real windows.
qv_test(ui_kit_time_picker_tests
  SOURCES ui_kit_time_picker_test.cpp
  LIBS quorvel_app_ui_kit quorvel_ui_test_support
  LABELS ui
  DISPLAY)
target_compile_definitions(ui_kit_time_picker_tests PRIVATE QV_TEST_ASSETS_DIR="${QV_BUNDLE_ASSETS_DIR}")
add_dependencies(ui_kit_time_picker_tests quorvel_app_fonts quorvel_assets)
