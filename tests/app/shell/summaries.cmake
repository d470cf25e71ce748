# The module summaries, their kept access answers, the sales copy, the call-centre bootstrap and
# the reloads (re-check timers, reconnection, return from the browser), against the scripted
# server with a real account session.
qv_test(shell_summaries_tests
  SOURCES shell_summaries_access_test.cpp shell_summaries_sales_test.cpp shell_summaries_refresh_test.cpp
  LIBS quorvel_app_shell quorvel_test_server)

# A real window's focus as the application's lifecycle state, under Xvfb.
qv_test(shell_summaries_ui_tests
  SOURCES shell_summaries_lifecycle_test.cpp
  LIBS quorvel_app_shell quorvel_ui_test_support
  LABELS ui
  DISPLAY)
