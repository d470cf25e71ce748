// Shared helpers of the database layer tests: a temporary folder and a main-loop pump.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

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

// Iterates the thread-default context until done() holds. The guard only keeps a broken test
// from hanging; it is not part of what is asserted.
inline bool pumpUntil(const std::function<bool()>& done, GMainContext* context = nullptr) {
  bool expired = false;
  GSource* guard = g_timeout_source_new_seconds(20);
  g_source_set_callback(guard, [](gpointer flag) {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }, &expired, nullptr);
  g_source_attach(guard, context);
  while (!done() && !expired) g_main_context_iteration(context, TRUE);
  g_source_destroy(guard);
  g_source_unref(guard);
  return done();
}

}  // namespace qv::db::test
