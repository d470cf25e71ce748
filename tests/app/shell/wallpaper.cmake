# The stand-in wallpaper picker in real windows, editing the root's wallpaper holder.
qv_test(shell_wallpaper_picker_tests
  SOURCES shell_wallpaper_picker_test.cpp
  LIBS quorvel_app_shell quorvel_ui_test_support
  LABELS ui
  DISPLAY
  PER_CASE)
target_compile_definitions(shell_wallpaper_picker_tests PRIVATE QV_TEST_ASSETS_DIR="${QV_BUNDLE_ASSETS_DIR}")
add_dependencies(shell_wallpaper_picker_tests quorvel_app_fonts quorvel_assets)
