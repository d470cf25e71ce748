# Tooltips raised by the real pointer at a window's edges, one process a case.
qv_test(ui_kit_tooltip_tests
  SOURCES ui_kit_tooltip_inside_test.cpp
  LIBS quorvel_app_ui_kit quorvel_ui_test_support
  LABELS ui
  DISPLAY
  PER_CASE)
