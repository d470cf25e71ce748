// Helpers of the application-state tests: temporary folders, files, and a main loop pumped
// until an asynchronous answer is there.
#pragma once

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/core/core_app_state.h"

namespace qv::core::test {

// Iterates the default main context until done() holds; false when a generous guard ran out
// first (it only keeps a broken test from hanging).
inline bool pumpUntil(const std::function<bool()>& done) {
  bool expired = false;
  guint guard = g_timeout_add_seconds(
      30, [](gpointer data) { *static_cast<bool*>(data) = true; return G_SOURCE_REMOVE; }, &expired);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  if (!expired) g_source_remove(guard);
  return done();
}

inline std::string makeFolder() {
  g_autofree gchar* dir = g_dir_make_tmp("state-XXXXXX", nullptr);
  return dir;
}

inline bool exists(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_EXISTS); }

inline std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline Json readJson(const std::string& path) { return Json::parse(readText(path), nullptr, false); }

inline void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

inline std::shared_ptr<AppState> loadFrom(const std::string& folder, SecureEntryNames entries = {}) {
  std::shared_ptr<AppState> loaded;
  AppState::load(folder, [&](std::shared_ptr<AppState> s) { loaded = s; }, std::move(entries));
  EXPECT_TRUE(pumpUntil([&] { return loaded != nullptr; }));
  return loaded;
}

// Runs an operation that takes a Done and waits for it; returns its error text.
inline std::string await(const std::function<void(AppState::Done)>& operation) {
  bool finished = false;
  std::string error;
  operation([&](const std::string& e) {
    error = e;
    finished = true;
  });
  EXPECT_TRUE(pumpUntil([&] { return finished; }));
  return error;
}

inline StoredSession account(const std::string& baseUrl, const std::string& userId,
                             const std::string& access = "access", const std::string& refresh = "refresh") {
  StoredSession s;
  s.baseUrl = baseUrl;
  s.userId = userId;
  s.name = "An";
  s.email = "an@example.com";
  s.accessToken = access;
  s.refreshToken = refresh;
  s.accessExpiresAt = 1700000000000;
  s.sessionId = "sid-" + userId;
  return s;
}

}  // namespace qv::core::test
