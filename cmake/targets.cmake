# Helpers for the passes that run over every target once all are defined
# (cmake/precompiled_headers.cmake, cmake/unity_build.cmake).

# Every target defined in dir and below it.
function(qv_targets_below dir result)
  get_property(_targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(_subdir ${_subdirs})
    qv_targets_below("${_subdir}" _below)
    list(APPEND _targets ${_below})
  endforeach()
  set(${result} ${_targets} PARENT_SCOPE)
endfunction()

# The C++ sources of target that define a macro before their first include (G_LOG_DOMAIN, say):
# the macro must be seen before any header, and must not reach the sources built after it.
function(qv_sources_defining_first target result)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  set(_found)
  foreach(_source ${_sources})
    if(NOT _source MATCHES "\\.(cpp|cc|cxx)$" OR _source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH _source BASE_DIRECTORY "${_dir}" OUTPUT_VARIABLE _path)
    if(NOT EXISTS "${_path}")
      continue()
    endif()
    file(STRINGS "${_path}" _first REGEX "^#[ \t]*(define|include)" LIMIT_COUNT 1)
    if(_first MATCHES "^#[ \t]*define")
      list(APPEND _found "${_path}")
    endif()
  endforeach()
  set(${result} ${_found} PARENT_SCOPE)
endfunction()
