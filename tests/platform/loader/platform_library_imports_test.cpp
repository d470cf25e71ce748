#include "platform/loader/platform_library_imports.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace qv::platform {
namespace {

long answerSeven(int name) { return name == _SC_NPROCESSORS_ONLN ? 7 : sysconf(name); }

using Probe = long (*)();

TEST(LibraryImportsTest, ARedirectedImportChangesThatLibraryAloneAndAMissingOneIsReported) {
  void* library = dlopen(QV_IMPORTS_PROBE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto probe = reinterpret_cast<Probe>(dlsym(library, "probeOnlineProcessors"));
  ASSERT_NE(probe, nullptr);
  const long real = sysconf(_SC_NPROCESSORS_ONLN);
  ASSERT_EQ(probe(), real);

  EXPECT_TRUE(redirectLibraryImport(library, "sysconf", reinterpret_cast<void*>(&answerSeven)));
  EXPECT_EQ(probe(), 7);
  EXPECT_EQ(sysconf(_SC_NPROCESSORS_ONLN), real);

  EXPECT_FALSE(redirectLibraryImport(library, "a_function_nobody_imports", reinterpret_cast<void*>(&answerSeven)));
  EXPECT_FALSE(redirectLibraryImport(nullptr, "sysconf", reinterpret_cast<void*>(&answerSeven)));
  EXPECT_EQ(probe(), 7);
}

}  // namespace
}  // namespace qv::platform
