// A dependency of the embedder tests' stand-in application: it defines a symbol that the loader
// tests' process defines too, so they can tell which of the two the application binds to.
extern "C" __attribute__((visibility("default"))) const char* qv_test_symbol_owner() { return "the library's dependency"; }
