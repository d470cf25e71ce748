// Shared helpers of the database layer tests: a temporary folder and the shared main-loop pump.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/loop/test_loop.h"

namespace qv::db::test {

class TempDir {
 public:
  TempDir() {
    gchar* made = g_dir_make_tmp("qv-db-XXXXXX", nullptr);
    path_ = made;
    g_free(made);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::filesystem::path path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

using qv::test::pumpUntil;

}  // namespace qv::db::test
