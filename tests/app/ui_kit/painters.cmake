# The illustration painters (cairo surfaces) and the wallpaper views (real windows).
qv_test(ui_kit_painters_tests
  SOURCES ui_kit_painters_test.cpp ui_kit_wallpaper_test.cpp ui_kit_scene_frame_test.cpp
  LIBS quorvel_app_ui_kit quorvel_ui_test_support PkgConfig::X11
  LABELS ui
  DISPLAY)
target_compile_definitions(ui_kit_painters_tests PRIVATE QV_TEST_ASSETS_DIR="${QV_BUNDLE_ASSETS_DIR}")
add_dependencies(ui_kit_painters_tests quorvel_app_fonts quorvel_assets)
# Cairo drawing on image surfaces only.
qv_test(ui_kit_paint_tests SOURCES ui_kit_ring_shadow_test.cpp LIBS quorvel_app_ui_kit SHARDS 1)
