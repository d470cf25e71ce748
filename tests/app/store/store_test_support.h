// Helpers of the store tests: a temporary folder, a main-loop pump, and waiting for one answer.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/db/platform_db_value.h"

namespace qv::store::test {

class TempDir {
 public:
  explicit TempDir(const char* pattern = "qv-store-XXXXXX") {
    gchar* made = g_dir_make_tmp(pattern, nullptr);
    path_ = made;
    g_free(made);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Iterates the default context until done() holds; the guard only keeps a broken test from
// hanging and is no part of what is asserted.
inline bool pumpUntil(const std::function<bool()>& done) {
  bool expired = false;
  guint guard = g_timeout_add_seconds(30, [](gpointer flag) {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }, &expired);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  if (!expired) g_source_remove(guard);
  return done();
}

// Starts an asynchronous call with a callback and waits for its outcome.
template <class T, class Start>
db::DbOutcome<T> await(Start&& start) {
  std::optional<db::DbOutcome<T>> outcome;
  start([&](db::DbOutcome<T> value) { outcome.emplace(std::move(value)); });
  EXPECT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
  if (!outcome) return db::DbOutcome<T>::failure("no answer");
  return std::move(*outcome);
}

// The value of a successful outcome; fails the test otherwise.
template <class T>
T valueOf(db::DbOutcome<T> outcome) {
  EXPECT_TRUE(outcome.ok()) << outcome.error();
  if (!outcome.ok()) return T{};
  return outcome.take();
}

}  // namespace qv::store::test
