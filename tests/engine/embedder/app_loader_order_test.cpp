// Each case in a process of its own: nothing may have loaded GIO's modules or the library before.
#include <dlfcn.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <quorvel/engine.h>

#include <string>

#include "tests/support/loop/test_loop.h"

// The process's own definition of a symbol a dependency of the stand-in application defines too.
extern "C" __attribute__((visibility("default"))) const char* qv_test_symbol_owner() { return "the process"; }

namespace {

// Preloads the stand-in application as the host does, and waits until it is linked.
void* preloadAndWait() {
  g_setenv("QV_APP_LIBRARY", QV_TEST_APP_LIBRARY, TRUE);
  qv_project_preload_app_library();
  void* library = nullptr;
  // A load still under way holds the linker's lock: the library is found once it is linked.
  const bool linked = qv::test::pollUntil([&] {
    library = dlopen(QV_TEST_APP_LIBRARY, RTLD_LAZY | RTLD_NOLOAD);
    return library != nullptr;
  });
  return linked ? library : nullptr;
}

template <typename Function>
Function* symbol(void* library, const char* name) {
  return reinterpret_cast<Function*>(dlsym(library, name));
}

// Whose definition the preloaded library binds to, of a symbol that both the process and one of
// the library's dependencies define.
std::string ownerOfTheSharedSymbol() {
  void* library = preloadAndWait();
  if (library == nullptr) return "(not linked)";
  auto* owner = symbol<const char*()>(library, "test_app_symbol_owner");
  std::string found = owner != nullptr ? owner() : "(no such symbol)";
  dlclose(library);
  return found;
}

// GTK's start loads GIO's modules (its theme asks for the default VFS). Were they loaded after the
// library's load began, that start would wait for the whole load behind the linker's lock.
TEST(AppLoaderOrderTest, GioModulesAreLoadedBeforeTheApplicationLibraryIsLinked) {
  ASSERT_EQ(g_type_from_name("GLocalVfs"), G_TYPE_INVALID);
  void* library = preloadAndWait();
  ASSERT_NE(library, nullptr);
  auto* linkedAfter = symbol<bool()>(library, "test_app_linked_after_gio_modules");
  ASSERT_NE(linkedAfter, nullptr);
  EXPECT_TRUE(linkedAfter());
  dlclose(library);
}

TEST(AppLoaderOrderTest, TheLibrarysDependenciesAreSearchedBeforeTheRestOfTheProcess) {
  g_unsetenv("LD_PRELOAD");
  g_unsetenv("LD_AUDIT");
  EXPECT_EQ(ownerOfTheSharedSymbol(), "the library's dependency");
}

// A preloaded allocator must reach the application's libraries too.
TEST(AppLoaderOrderTest, AProcessThatPreloadsSymbolsKeepsTheUsualOrder) {
  // Only read by the loader: the linker read the real one when the process started.
  g_setenv("LD_PRELOAD", "libqv-interposer.so", TRUE);
  EXPECT_EQ(ownerOfTheSharedSymbol(), "the process");
}

}  // namespace
