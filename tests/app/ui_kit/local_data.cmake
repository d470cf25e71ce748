# The local data page's tiles (real widgets) and the looks of the store's tables.
qv_test(ui_kit_local_data_tests
  SOURCES ui_kit_local_data_tiles_test.cpp
  LIBS quorvel_app_ui_kit quorvel_app_store
  LABELS ui
  DISPLAY)
