// The holders of the precompiled headers (cmake/precompiled_headers.cmake) compile this empty file.
