# The worker log folding, and the root against real sessions, the scripted server and real windows.
qv_test(root_worker_log_tests
  SOURCES root_worker_log_test.cpp
  LIBS quorvel_app_root)

qv_test(root_app_tests
  SOURCES root_app_test.cpp
  LIBS quorvel_app_root quorvel_test_server quorvel_ui_test_support
  LABELS ui
  DISPLAY)
target_compile_definitions(root_app_tests PRIVATE QV_TEST_ASSETS_DIR="${QV_BUNDLE_ASSETS_DIR}")
add_dependencies(root_app_tests quorvel_app_fonts quorvel_assets)
