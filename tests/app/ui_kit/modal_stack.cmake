# Modal dialogs over a window and over one another in real windows: the nested dialog's frame,
# the scrim over widgets with windows of their own, the focus set aside, one button height.
qv_test(ui_kit_modal_stack_tests
  SOURCES ui_kit_modal_stack_test.cpp
  LIBS quorvel_app_ui_kit quorvel_ui_test_support
  LABELS ui
  DISPLAY)
target_compile_definitions(ui_kit_modal_stack_tests PRIVATE QV_TEST_ASSETS_DIR="${QV_BUNDLE_ASSETS_DIR}")
add_dependencies(ui_kit_modal_stack_tests quorvel_app_fonts quorvel_assets)
