// The world of the chat-sync tests that talk to a server: the scripted server, the worker's API
// client signed in as "u7" on a manual clock, and the account's encrypted database on disk.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/chat/sync/chat_sync_result.h"
#include "app/server/server_chat_api.h"
#include "app/store/store_database.h"
#include "app/store/store_key.h"
#include "app/store/store_open.h"
#include "platform/clock/platform_clock.h"
#include "tests/server/test_server.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::chat::test {

using qv::test::pumpUntil;

inline constexpr const char* kChatPath = "/api/v1/app/api-chat";
inline constexpr const char* kSelfId = "u7";

// A scripted answer to one chat action: status and body, once unless times says otherwise.
inline Json chatRule(const std::string& action, int status, const Json& body, int times = 1) {
  return {{"path", kChatPath}, {"action", action}, {"status", status}, {"body", body}, {"times", times}};
}

class ChatSyncServerTest : public ::testing::Test {
 protected:
  ChatSyncServerTest() {
    core::StoredSession session;
    session.baseUrl = server.baseUrl();
    session.userId = kSelfId;
    session.accessToken = "acc-1";
    session.refreshToken = "ref-1";
    session.accessExpiresAt = manual.nowMillis() + 3600'000;
    keeper = std::make_unique<server::SessionKeeper>(session, server::SessionKeeper::Callbacks{});
    api = server::ChatApi::create(*keeper);
    dbWorker = store::startDatabaseWorker(dir.file("chat.db"), store::generateDbKey());
    database = store::connectChatDatabase(dbWorker->connectPort());
  }
  ~ChatSyncServerTest() override {
    database.reset();
    dbWorker->shutDown();
  }

  // Starts an asynchronous step and runs the loop until it reports; a 429 cool-down is waited
  // out on the manual clock.
  template <class T>
  SyncResult<T> await(const std::function<void(SyncCallback<T>)>& start) {
    std::optional<SyncResult<T>> result;
    start([&](SyncResult<T> r) { result = std::move(r); });
    EXPECT_TRUE(pumpUntil([&] {
      if (const auto until = api->cooldownUntil(); until && *until > manual.nowMillis()) {
        manual.advance(*until - manual.nowMillis());
      }
      return result.has_value();
    }));
    return result.value_or(SyncResult<T>::failed(server::StateFailure{"no result"}));
  }

  server::Outcome call(const std::string& action, const Json& params = Json::object()) {
    SyncResult<Json> result = await<Json>([&](SyncCallback<Json> done) {
      api->call(action, params, [done](server::Outcome o) {
        done(o.ok() ? SyncResult<Json>::of(o.value) : SyncResult<Json>::failed(*o.failure));
      });
    });
    return result.ok() ? server::Outcome::of(*result.value) : server::Outcome::failed(*result.failure);
  }

  // A setting as stored, none when absent.
  store::OptText setting(const std::string& key) {
    std::optional<db::DbOutcome<store::OptText>> read;
    database->settingsDao().read(key, [&](db::DbOutcome<store::OptText> r) { read.emplace(std::move(r)); });
    EXPECT_TRUE(pumpUntil([&] { return read.has_value(); }));
    EXPECT_TRUE(read && read->ok());
    return read && read->ok() ? read->value() : std::nullopt;
  }

  void writeSetting(const std::string& key, const std::string& value) {
    std::optional<db::DbOutcome<store::Count>> written;
    database->settingsDao().write(key, value, [&](db::DbOutcome<store::Count> r) { written.emplace(std::move(r)); });
    EXPECT_TRUE(pumpUntil([&] { return written.has_value(); }));
  }

  std::vector<Json> chatRequests(const std::string& action) {
    std::vector<Json> out;
    for (const Json& r : server.requests()) {
      if (r["path"] == kChatPath && r.value("action", "") == action) out.push_back(r);
    }
    return out;
  }

  ManualClock manual;
  ScopedClock scoped{manual};
  qv::test::TempFolder dir;
  qv::test::TestServer server;
  std::unique_ptr<server::SessionKeeper> keeper;
  std::unique_ptr<server::ChatApi> api;
  std::unique_ptr<store::DatabaseWorkerHandle> dbWorker;
  std::unique_ptr<store::ChatDatabase> database;
};

}  // namespace qv::chat::test
