// Shared pieces of the transfer tests: a session on the scripted server, a manual clock, a
// scratch folder, and waiting by running the loop (a real-time guard only ends a hung test).
#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/core/core_stored_session.h"
#include "app/server/server_session_keeper.h"
#include "platform/clock/platform_clock.h"
#include "tests/server/test_server.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::server::test {

using qv::test::pumpUntil;

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class TransferTestBase : public ::testing::Test {
 protected:
  // A signed-in session on the scripted server whose token is fresh for an hour.
  core::StoredSession session(const std::string& baseUrl, std::int64_t expiresInMs = 3'600'000) {
    core::StoredSession s;
    s.baseUrl = baseUrl;
    s.userId = "u7";
    s.name = "Lan";
    s.accessToken = "acc-1";
    s.refreshToken = "ref-1";
    s.accessExpiresAt = manual.nowMillis() + expiresInMs;
    s.sessionId = "sess-1";
    return s;
  }

  std::unique_ptr<SessionKeeper> makeKeeper(core::StoredSession s) {
    return std::make_unique<SessionKeeper>(std::move(s), SessionKeeper::Callbacks{});
  }

  // The recorded requests whose path starts with prefix.
  std::vector<Json> requestsTo(qv::test::TestServer& on, const std::string& prefix) {
    std::vector<Json> out;
    for (const Json& r : on.requests()) {
      if (r["path"].get<std::string>().starts_with(prefix)) out.push_back(r);
    }
    return out;
  }

  ManualClock manual;
  ScopedClock scoped{manual};
  qv::test::TestServer server;
  const qv::test::TempFolder scratchFolder{"qv-transfers"};
  const std::filesystem::path scratch = scratchFolder.path();
};

}  // namespace qv::server::test
