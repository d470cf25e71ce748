# Unity builds: the sources of a static library or test program are compiled a batch at a time, each
# batch one translation unit. A source then no longer pays on its own for the headers and for the
# inline and template code every file of its folder instantiates (the standard library, JSON,
# gtkmm, GoogleTest), which made most of the build's time. Files of one batch share a scope: a
# private helper's name must not repeat within a target's sources.
set(CMAKE_UNITY_BUILD ON)
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BUILD_BATCH_SIZE})

# After every target is defined: a source that defines a macro before its first include is built on
# its own, so the macro still comes first and stays out of the other sources.
function(qv_apply_unity_builds)
  qv_targets_below("${CMAKE_SOURCE_DIR}" _targets)
  foreach(_target ${_targets})
    get_target_property(_unity ${_target} UNITY_BUILD)
    if(NOT _unity)
      continue()
    endif()
    qv_sources_defining_first(${_target} _sources)
    foreach(_path ${_sources})
      set_source_files_properties("${_path}" TARGET_DIRECTORY ${_target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endforeach()
endfunction()
