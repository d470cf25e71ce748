// In a process of its own: nothing may have loaded GIO's modules before the preload starts.
#include <dlfcn.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <quorvel/engine.h>

#include "tests/support/loop/test_loop.h"

namespace {

// GTK's start loads GIO's modules (its theme asks for the default VFS). Were they loaded after the
// library's load began, that start would wait for the whole load behind the linker's lock.
TEST(AppLoaderOrderTest, GioModulesAreLoadedBeforeTheApplicationLibraryIsLinked) {
  ASSERT_EQ(g_type_from_name("GLocalVfs"), G_TYPE_INVALID);
  g_setenv("QV_APP_LIBRARY", QV_TEST_APP_LIBRARY, TRUE);
  qv_project_preload_app_library();
  void* library = nullptr;
  // A load still under way holds the linker's lock: the library is found once it is linked.
  ASSERT_TRUE(qv::test::pollUntil([&] {
    library = dlopen(QV_TEST_APP_LIBRARY, RTLD_LAZY | RTLD_NOLOAD);
    return library != nullptr;
  }));
  auto linkedAfter = reinterpret_cast<bool (*)()>(dlsym(library, "test_app_linked_after_gio_modules"));
  ASSERT_NE(linkedAfter, nullptr);
  EXPECT_TRUE(linkedAfter());
  dlclose(library);
}

}  // namespace
