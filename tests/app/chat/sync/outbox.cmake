qv_test(chat_sync_outbox_tests
  SOURCES chat_sync_outbox_test.cpp chat_sync_intents_test.cpp
  LIBS quorvel_app_server quorvel_app_session quorvel_test_server)

# A stand-alone account process that the crash test kills in the middle of sending.
add_executable(chat_outbox_crash_child chat_outbox_crash_child.cpp)
target_link_libraries(chat_outbox_crash_child PRIVATE quorvel_app_server quorvel_app_session)
qv_project_warnings(chat_outbox_crash_child)
qv_test(chat_sync_outbox_crash_tests
  SOURCES chat_sync_outbox_crash_test.cpp
  LIBS quorvel_app_store quorvel_test_server PkgConfig::GLIB)
target_compile_definitions(chat_sync_outbox_crash_tests PRIVATE
  QV_OUTBOX_CRASH_CHILD="$<TARGET_FILE:chat_outbox_crash_child>")
add_dependencies(chat_sync_outbox_crash_tests chat_outbox_crash_child)
