// Points a function that one loaded shared library imports at a replacement, for that library
// alone: every other part of the process keeps calling the real function.
#pragma once

namespace qv::platform {

// handle is what dlopen gave. Rewrites the library's import slots for symbol (its PLT and GOT
// entries) to replacement, and gives back true when at least one slot was rewritten. Call it
// before the library first calls the function: a value the library already read stays.
bool redirectLibraryImport(void* handle, const char* symbol, void* replacement);

}  // namespace qv::platform
