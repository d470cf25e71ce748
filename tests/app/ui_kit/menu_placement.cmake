# Where menus go beside their anchors (no window needed).
qv_test(ui_kit_menu_placement_tests
  SOURCES ui_kit_menu_placement_test.cpp
  LIBS quorvel_app_ui_kit)
