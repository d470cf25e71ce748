// One account's real sync worker on a manual clock, with the scripted server on loopback and the
// account's encrypted database on disk, for tests that watch what the worker stores.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/server/server_worker_handle.h"
#include "app/store/store_database.h"
#include "tests/app/chat/sync/chat_sync_worker_test_support.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/server/test_server.h"

namespace qv::chat::test {

class ChatSyncWorkerTest : public ::testing::Test {
 protected:
  ChatSyncWorkerTest() : account(server.baseUrl()) {
    database = store::connectChatDatabase(account.database->connectPort());
  }
  void TearDown() override {
    if (handle && !handle->stopped()) server::test::stopAndWait(*handle);
    database.reset();
  }

  void startWorker() {
    handle = server::test::spawnAndWait(account.start());
    ASSERT_TRUE(handle);
  }
  template <class T>
  T read(std::function<T(db::DbConnection&)> work) {
    return readOn<T>(*database, std::move(work));
  }
  bool until(const std::function<bool()>& condition) {
    return server::test::pollUntil(condition, nullptr, server::test::kWaitGuardSeconds);
  }
  // Waits for a line of the worker's log that holds text.
  bool logHolds(const std::string& text) {
    return until([&] {
      for (const auto& line : server::test::readLines(account.appLog())) {
        if (line.find(text) != std::string::npos) return true;
      }
      return false;
    });
  }

  server::test::SharedManualClock manual;
  ScopedClock scoped{manual};
  qv::test::TestServer server;
  server::test::TestAccount account;
  std::unique_ptr<server::WorkerHandle> handle;
  std::unique_ptr<store::ChatDatabase> database;
};

}  // namespace qv::chat::test
