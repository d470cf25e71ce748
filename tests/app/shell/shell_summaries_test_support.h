// Helpers of the summaries' tests: settings read and written through the real database, calls
// counted on the scripted server, and a barrier that waits until every load started so far has
// finished (worker answers, then the database's answers in order).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/server/server_worker_handle.h"
#include "app/shell/shell_holders.h"
#include "app/store/store_database.h"
#include "tests/app/shell/shell_test_support.h"

namespace qv::shell::test {

inline void writeSetting(ShellFixture& fixture, const std::string& key, const std::string& value) {
  std::optional<db::DbOutcome<store::Count>> written;
  fixture.database().settingsDao().write(key, value, [&](auto outcome) { written = std::move(outcome); });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return written.has_value(); }, nullptr, kWaitGuardSeconds));
  ASSERT_TRUE(written->ok()) << written->error();
}

inline std::optional<std::string> readSetting(ShellFixture& fixture, const std::string& key) {
  std::optional<db::DbOutcome<store::OptText>> read;
  fixture.database().settingsDao().read(key, [&](auto outcome) { read = std::move(outcome); });
  EXPECT_TRUE(qv::test::pumpUntil([&] { return read.has_value(); }, nullptr, kWaitGuardSeconds));
  if (!read || !read->ok()) {
    ADD_FAILURE() << "settings read failed";
    return std::nullopt;
  }
  return read->value();
}

// How many calls of the action of "api/v1/app/<module>" the server has seen.
inline int callsOf(ShellFixture& fixture, const std::string& module, const std::string& action) {
  int count = 0;
  for (const Json& request : fixture.server.requests()) {
    if (request.value("path", "") == "/api/v1/app/" + module && request.value("action", "") == action) ++count;
  }
  return count;
}

// Waits until the calls due this turn are sent and the worker has answered every call, then until
// the database has answered what those answers asked of it (a read of our own queues behind them).
inline void finishLoads(ShellFixture& fixture) {
  for (int round = 0; round < 3; ++round) {
    qv::test::drainContext();
    ASSERT_TRUE(qv::test::pumpUntil([&] { return fixture.worker().pendingCount() == 0; }, nullptr,
                                    kWaitGuardSeconds));
    readSetting(fixture, "probe.barrier");
  }
}

// A JSON text as a summary.
inline Summary summaryOf(const char* text) { return Json::parse(text); }

// A rule by which the server drops the connection halfway through every module answer: no
// answer arrives, as when the network is gone.
inline Json serverUnreachable() { return Json::array({{{"path", "/api/v1/app/*"}, {"truncate", true}}}); }

// A rule by which one action of a module answers with an HTTP status and an error envelope.
inline Json failWith(const char* module, const char* action, int status) {
  return Json::array({{{"path", std::string("/api/v1/app/") + module},
                       {"action", action},
                       {"status", status},
                       {"body", {{"status", "error"}, {"message", "Từ chối"}}}}});
}

}  // namespace qv::shell::test
