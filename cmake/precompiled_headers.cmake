# Precompiled headers: the standard library, JSON, widget and test framework headers are parsed
# once per kind of target instead of once per source file. Three holder targets build them; after
# every target is defined, qv_apply_precompiled_headers() lets each C++ static library or test
# program reuse the holder that matches it:
#   quorvel_pch_widgets       static libraries that link gtkmm (position-independent code)
#   quorvel_pch_tests_widgets test programs that link gtkmm (position-independent executables)
#   quorvel_pch_tests         the other test programs
# A target that links no gtkmm never sees its headers. GCC refuses a header built with other
# options and says so (-Winvalid-pch, an error here), but not one built with another -O level
# that defines the same macros: the test holders take their users' level from one variable.
# ccache caches these builds with the sloppiness scripts/build sets.

set(_qv_pch_std <string> <vector> <optional> <functional> <memory> <map> <algorithm> <filesystem>)
set(_qv_pch_json <nlohmann/json.hpp>)
set(_qv_pch_widgets
  <glibmm/main.h> <gtkmm/box.h> <gtkmm/button.h> <gtkmm/label.h> <gtkmm/drawingarea.h>
  <gtkmm/entry.h> <gtkmm/window.h> <gtkmm/scrolledwindow.h> <gtkmm/overlay.h>)
set(_qv_pch_gtest <gtest/gtest.h> <gmock/gmock.h>)

# A holder: one empty source built with the headers, the flags of the targets that reuse it.
function(_qv_pch_holder name position)
  cmake_parse_arguments(H "" "" "HEADERS;LIBS" ${ARGN})
  add_library(${name} OBJECT "${CMAKE_SOURCE_DIR}/cmake/precompiled_headers.cpp")
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${name} PRIVATE ${H_LIBS})
  qv_project_warnings(${name})
  if(position STREQUAL "PIE")
    # Executables compile with -fPIE; the header must be built the same way.
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${name} PRIVATE -fPIE)
    # Test programs are compiled without debug information (tests/CMakeLists.txt); GCC takes a
    # header only with the debug information its users have.
    if(NOT QV_TEST_DEBUG_INFO)
      target_compile_options(${name} PRIVATE -g0)
    endif()
    # Test programs are optimised less than the bundle (top-level CMakeLists.txt). GCC wants a
    # header built with its users' -O but checks only what macros show, not -O1 against -O2.
    target_compile_options(${name} PRIVATE ${QV_TEST_OPTIMIZATION_FLAGS})
  endif()
  target_precompile_headers(${name} PRIVATE ${H_HEADERS})
endfunction()

_qv_pch_holder(quorvel_pch_widgets PIC
  HEADERS ${_qv_pch_std} ${_qv_pch_json} ${_qv_pch_widgets}
  LIBS PkgConfig::GTKMM nlohmann_json::nlohmann_json)
_qv_pch_holder(quorvel_pch_tests_widgets PIE
  HEADERS ${_qv_pch_std} ${_qv_pch_json} ${_qv_pch_widgets} ${_qv_pch_gtest}
  LIBS PkgConfig::GTKMM nlohmann_json::nlohmann_json GTest::gtest GTest::gmock)
# GLib for its flags (-pthread), which every test program has.
_qv_pch_holder(quorvel_pch_tests PIE
  HEADERS ${_qv_pch_std} ${_qv_pch_json} ${_qv_pch_gtest}
  LIBS PkgConfig::GLIB nlohmann_json::nlohmann_json GTest::gtest GTest::gmock)

# Whether target links item, directly or through the libraries it links.
function(_qv_links_transitively target item result)
  set(_seen)
  set(_queue ${target})
  set(_found FALSE)
  while(_queue)
    list(POP_FRONT _queue _current)
    if(_current IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_current})
    if(_current STREQUAL item)
      set(_found TRUE)
      break()
    endif()
    if(NOT TARGET ${_current})
      continue()
    endif()
    get_target_property(_aliased ${_current} ALIASED_TARGET)
    if(_aliased)
      list(APPEND _queue ${_aliased})
    endif()
    # Imported and interface targets only have what they pass on.
    set(_properties INTERFACE_LINK_LIBRARIES)
    get_target_property(_type ${_current} TYPE)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY" AND NOT _current MATCHES "::")
      list(APPEND _properties LINK_LIBRARIES)
    endif()
    set(_links)
    foreach(_property ${_properties})
      get_target_property(_value ${_current} ${_property})
      if(_value)
        list(APPEND _links ${_value})
      endif()
    endforeach()
    foreach(_link ${_links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _link "${_link}")
      if(NOT _link MATCHES "^\\$<")
        list(APPEND _queue ${_link})
      endif()
    endforeach()
  endwhile()
  set(${result} ${_found} PARENT_SCOPE)
endfunction()

# Only C++ sources, so the holders' C++ headers fit every source of the target.
function(_qv_only_cxx_sources target result)
  get_target_property(_sources ${target} SOURCES)
  set(_only TRUE)
  set(_any FALSE)
  foreach(_source ${_sources})
    if(_source MATCHES "\\.(c|m|s|S)$")
      set(_only FALSE)
    elseif(_source MATCHES "\\.(cpp|cc|cxx)$")
      set(_any TRUE)
    endif()
  endforeach()
  if(_only AND _any)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# A source that defines a macro before its first include must see it before any header, so it is
# built without the precompiled one.
function(_qv_skip_sources_defining_first target)
  qv_sources_defining_first(${target} _sources)
  foreach(_path ${_sources})
    set_source_files_properties("${_path}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
endfunction()

function(qv_apply_precompiled_headers)
  qv_targets_below("${CMAKE_SOURCE_DIR}" _targets)
  foreach(_target ${_targets})
    if(_target MATCHES "^quorvel_pch_")
      continue()
    endif()
    get_target_property(_type ${_target} TYPE)
    get_target_property(_is_test ${_target} QV_TEST_PROGRAM)
    if(_is_test)
      set(_holder quorvel_pch_tests)
    elseif(_type STREQUAL "STATIC_LIBRARY")
      set(_holder quorvel_pch_widgets)
    else()
      continue()
    endif()
    _qv_only_cxx_sources(${_target} _cxx)
    if(NOT _cxx)
      continue()
    endif()
    _qv_links_transitively(${_target} PkgConfig::GTKMM _widgets)
    if(_widgets AND _is_test)
      set(_holder quorvel_pch_tests_widgets)
    elseif(NOT _widgets AND NOT _is_test)
      continue()
    endif()
    target_precompile_headers(${_target} REUSE_FROM ${_holder})
    _qv_skip_sources_defining_first(${_target})
    if(_is_test AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      # With the header precompiled, GCC 12 takes std::string copies of literals in the tests' case
      # tables for reads or writes past their end (false positives of -Warray-bounds and
      # -Wstringop-overflow); application code
      # keeps the check.
      target_compile_options(${_target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
    endif()
  endforeach()
endfunction()
