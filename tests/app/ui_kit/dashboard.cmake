# The dashboard, folding, settings, timeline and chart widgets: their rules without a display,
# their views in real windows (with the second gallery page).
qv_test(ui_kit_dashboard_rules_tests
  SOURCES ui_kit_dashboard_rules_test.cpp
  LIBS quorvel_app_ui_kit)
qv_test(ui_kit_dashboard_tests
  SOURCES ui_kit_dashboard_widgets_test.cpp ui_kit_dashboard_painters_test.cpp ui_kit_gallery_more_test.cpp
    ui_kit_settings_blocks_test.cpp
  LIBS quorvel_app_ui_kit quorvel_ui_test_support
  LABELS ui
  DISPLAY)
target_compile_definitions(ui_kit_dashboard_tests PRIVATE QV_TEST_ASSETS_DIR="${QV_BUNDLE_ASSETS_DIR}")
add_dependencies(ui_kit_dashboard_tests quorvel_app_fonts quorvel_assets)
