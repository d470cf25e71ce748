# The editor text theme and the view's styles by tag, without a display.
qv_test(ui_kit_rich_editor_theme_tests
  SOURCES ui_kit_rich_editor_theme_test.cpp
  LIBS quorvel_app_ui_kit)

# The read-only HTML view in real windows, its links opened through the real URL launcher plug-in.
qv_test(ui_kit_rich_html_view_tests
  SOURCES ui_kit_rich_html_view_test.cpp
  LIBS quorvel_app_ui_kit quorvel_ui_test_support quorvel_plugin_url_launcher quorvel_engine
  LABELS ui
  DISPLAY)
target_compile_definitions(ui_kit_rich_html_view_tests PRIVATE QV_TEST_ASSETS_DIR="${QV_BUNDLE_ASSETS_DIR}")
add_dependencies(ui_kit_rich_html_view_tests quorvel_app_fonts quorvel_assets)

# Pictures of the read-only view fetched from the scripted server, and tables with spans and links.
qv_test(ui_kit_rich_html_pictures_tests
  SOURCES ui_kit_rich_html_pictures_test.cpp
  LIBS quorvel_app_ui_kit quorvel_test_server quorvel_ui_test_support
  LABELS ui
  DISPLAY)
target_compile_definitions(ui_kit_rich_html_pictures_tests PRIVATE QV_TEST_ASSETS_DIR="${QV_BUNDLE_ASSETS_DIR}")
add_dependencies(ui_kit_rich_html_pictures_tests quorvel_app_fonts quorvel_assets)
