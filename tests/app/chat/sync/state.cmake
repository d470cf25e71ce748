# The chat state holders and local queries over a real encrypted database on disk.
qv_test(chat_state_tests
  SOURCES chat_state_list_test.cpp chat_state_rows_test.cpp chat_state_paging_test.cpp
  LIBS quorvel_app_chat_sync_state)
