# The room client library (one prebuilt Node add-on from npm), the stub that lets it load outside
# Node, and its message classes, generated from the schema package of the same version.
find_program(QV_NODE node REQUIRED)
find_program(QV_PROTOC protoc REQUIRED)
find_program(QV_NM nm REQUIRED)
pkg_check_modules(PROTOBUF_LITE REQUIRED IMPORTED_TARGET protobuf-lite)

set(QV_ROOM_LIBRARY_NAME "rtc-node.linux-x64-gnu.node")
set(QV_ROOM_LIBRARY "${QV_NPM_CACHE}/node_modules/@livekit/rtc-ffi-bindings-linux-x64-gnu/${QV_ROOM_LIBRARY_NAME}")
if(NOT EXISTS "${QV_ROOM_LIBRARY}")
  message(FATAL_ERROR "The room client library is not in ${QV_ROOM_LIBRARY}: run scripts/setup")
endif()
set(_schema_dir "${CMAKE_CURRENT_LIST_DIR}")
set(_gen "${CMAKE_BINARY_DIR}/generated/room_client")

# Copied as it is: the file carries no debug sections, and nothing of it is linked.
add_custom_command(OUTPUT "${QV_BUNDLE_LIB_DIR}/${QV_ROOM_LIBRARY_NAME}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${QV_ROOM_LIBRARY}" "${QV_BUNDLE_LIB_DIR}/${QV_ROOM_LIBRARY_NAME}"
  DEPENDS "${QV_ROOM_LIBRARY}")
add_custom_target(quorvel_room_library ALL DEPENDS "${QV_BUNDLE_LIB_DIR}/${QV_ROOM_LIBRARY_NAME}")

# The add-on is bound at load to the napi functions Node would give it; the C interface never calls
# them, so a library defining each as an error return lets it load.
add_custom_command(OUTPUT "${_gen}/napi_stub.c"
  COMMAND ${CMAKE_COMMAND} -DNM=${QV_NM} -DLIBRARY=${QV_ROOM_LIBRARY} -DOUT=${_gen}/napi_stub.c
    -P "${_schema_dir}/make_napi_stub.cmake"
  DEPENDS "${QV_ROOM_LIBRARY}" "${_schema_dir}/make_napi_stub.cmake")
add_library(quorvel_napi_stub SHARED "${_gen}/napi_stub.c")
set_target_properties(quorvel_napi_stub PROPERTIES C_VISIBILITY_PRESET default)
target_compile_options(quorvel_napi_stub PRIVATE -g0)
qv_bundle_library(quorvel_napi_stub)

add_custom_command(OUTPUT "${_gen}/livekit_ffi.proto"
  COMMAND ${QV_NODE} "${_schema_dir}/make_room_proto.js" "${QV_NPM_CACHE}/node_modules" "${_gen}/livekit_ffi.proto"
  DEPENDS "${_schema_dir}/make_room_proto.js" "${QV_NPM_CACHE}/node_modules/@livekit/rtc-ffi-bindings/package.json")
add_custom_command(OUTPUT "${_gen}/livekit_ffi.pb.cc" "${_gen}/livekit_ffi.pb.h"
  COMMAND ${QV_PROTOC} "--proto_path=${_gen}" "--cpp_out=${_gen}" "${_gen}/livekit_ffi.proto"
  DEPENDS "${_gen}/livekit_ffi.proto")
# Generated code, compiled apart without the project's warnings and without debug information; the
# shared compiler cache keeps it once per machine.
add_library(quorvel_room_schema STATIC "${_gen}/livekit_ffi.pb.cc")
set_source_files_properties("${_gen}/livekit_ffi.pb.cc" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON
  SKIP_PRECOMPILE_HEADERS ON)
target_compile_options(quorvel_room_schema PRIVATE -w -O1 -g0)
target_include_directories(quorvel_room_schema SYSTEM PUBLIC "${_gen}")
target_link_libraries(quorvel_room_schema PUBLIC PkgConfig::PROTOBUF_LITE)
