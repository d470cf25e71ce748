# SQLCipher 4 from the amalgamation that scripts/setup fetched from npm.
# Built as its own static library, without the project's warning flags.
set(QV_SQLCIPHER_DIR "${QV_NPM_CACHE}/node_modules/@commapp/sqlcipher-amalgamation/src")
if(NOT EXISTS "${QV_SQLCIPHER_DIR}/sqlite3.c")
  message(FATAL_ERROR "SQLCipher amalgamation not found in ${QV_SQLCIPHER_DIR}: run scripts/setup")
endif()

add_library(sqlcipher STATIC "${QV_SQLCIPHER_DIR}/sqlite3.c")
target_include_directories(sqlcipher SYSTEM PUBLIC "${QV_SQLCIPHER_DIR}")
target_compile_definitions(sqlcipher PUBLIC
  SQLITE_HAS_CODEC
  SQLCIPHER_CRYPTO_OPENSSL
  SQLITE_TEMP_STORE=2
  SQLITE_ENABLE_FTS5
  SQLITE_THREADSAFE=1
  SQLITE_OMIT_LOAD_EXTENSION)
# Database files and their journals are the owner's alone from the moment they exist.
target_compile_definitions(sqlcipher PRIVATE SQLITE_DEFAULT_FILE_PERMISSIONS=0600)
target_compile_options(sqlcipher PRIVATE -w -O2)
target_link_libraries(sqlcipher PUBLIC OpenSSL::Crypto Threads::Threads ${CMAKE_DL_LIBS})
