# The media cache clean-up and the avatar cache, on real files, a real encrypted database and the
# scripted server.
qv_test(chat_sync_janitor_tests
  SOURCES chat_sync_janitor_test.cpp chat_sync_avatar_cache_test.cpp
  LIBS quorvel_app_server quorvel_test_server)
