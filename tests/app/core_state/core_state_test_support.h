// Helpers of the application-state tests: temporary folders, files, and waiting for an
// asynchronous answer by running the main loop.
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
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::core::test {

using qv::test::pumpUntil;
using qv::test::TempFolder;

// Real seconds before a wait gives up: generous, since it only ends a hung test.
inline constexpr int kWaitGuardSeconds = 30;

inline bool exists(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_EXISTS); }

inline std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline Json readJson(const std::string& path) { return Json::parse(readText(path), nullptr, false); }

inline void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

inline std::shared_ptr<AppState> loadFrom(const std::string& folder, SecureEntryNames entries = {},
                                          AppState::AccountReads reads = AppState::AccountReads::whenAsked) {
  std::shared_ptr<AppState> loaded;
  AppState::load(folder, [&](std::shared_ptr<AppState> s) { loaded = s; }, std::move(entries), reads);
  EXPECT_TRUE(pumpUntil([&] { return loaded != nullptr; }, nullptr, kWaitGuardSeconds));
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
  EXPECT_TRUE(pumpUntil([&] { return finished; }, nullptr, kWaitGuardSeconds));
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
