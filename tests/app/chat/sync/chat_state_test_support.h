// The chat state holders over a real encrypted database on disk: an account scope whose database,
// API client and chat actions are the test's, a second database client that writes as the sync
// worker would, and a stand-in sync worker that records what the interface sends it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/chat/sync/chat_state_list.h"
#include "app/server/server_api_client.h"
#include "app/server/server_worker_handle.h"
#include "app/session/session_chat_actions.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "app/store/store_key.h"
#include "app/store/store_open.h"
#include "tests/app/server/server_recording_worker.h"
#include "tests/app/store/store_test_support.h"

namespace qv::chat::test {

using store::test::await;
using store::test::kWaitGuardSeconds;
using store::test::valueOf;
using qv::test::pumpUntil;

using server::test::Received;
using server::test::recordingBody;

class ChatStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    databaseWorker_ = store::startDatabaseWorker(dir_.file("chat.db"), store::generateDbKey());
    ui_ = store::connectChatDatabase(databaseWorker_->connectPort());
    writer_ = store::connectChatDatabase(databaseWorker_->connectPort());
    server::WorkerHandle::spawnWith(recordingBody(received_),
                                    [&](std::unique_ptr<server::WorkerHandle> made) { worker_ = std::move(made); });
    ASSERT_TRUE(pumpUntil([&] { return worker_ != nullptr; }, nullptr, kWaitGuardSeconds));
    scope_ = makeAccountScope();
  }

  void TearDown() override {
    scope_.reset();
    if (worker_) {
      bool stopped = false;
      worker_->stop([&] { stopped = true; });
      EXPECT_TRUE(pumpUntil([&] { return stopped; }, nullptr, kWaitGuardSeconds));
    }
    ui_.reset();
    writer_.reset();
    databaseWorker_->shutDown();
  }

  // An account scope as the root makes one, over the test's database and worker.
  std::unique_ptr<Scope> makeAccountScope() {
    std::vector<HolderOverride> overrides = chatStateAccountLocals();
    overrides.push_back(override(session::chatDatabaseProvider, ui_.get()));
    overrides.push_back(override(session::workerProvider, worker_.get()));
    overrides.push_back(override(session::apiClientProvider, std::shared_ptr<const server::ApiClient>(
                                                                 std::make_shared<server::ApiClient>(*ui_, *worker_))));
    overrides.push_back(override(session::chatActionsProvider,
                                 std::shared_ptr<const session::ChatActions>(std::make_shared<session::ChatActions>(
                                     *ui_, *worker_, core::AccountPaths{}, "1"))));
    return std::make_unique<Scope>(root_, std::move(overrides));
  }

  Scope& scope() { return *scope_; }

  // Runs a statement through the writing client and waits for its commit.
  void write(const std::string& sql, db::DbArgs args) {
    std::optional<std::string> error;
    writer_->client().execute(sql, std::move(args),
                              [&](db::DbOutcome<db::DbChange> outcome) { error = outcome.ok() ? "" : outcome.error(); });
    ASSERT_TRUE(pumpUntil([&] { return error.has_value(); }, nullptr, kWaitGuardSeconds));
    ASSERT_EQ(*error, "") << sql;
  }

  // Waits until reading holder gives what matches holds; false (the last value printed by the
  // caller) when it never does.
  template <class T, class Matches>
  bool waitFor(const Holder<T>& holder, Matches matches) {
    return pumpUntil([&] { return matches(scope().read(holder)); }, nullptr, kWaitGuardSeconds);
  }

  // Waits until the conversation list shows exactly ids, in this order.
  bool waitForList(const std::vector<std::string>& ids) {
    bool shown = waitFor(conversationListProvider, [&](const auto& rows) { return conversationIdsOf(rows) == ids; });
    if (!shown) {
      std::string got;
      for (const auto& id : conversationIdsOf(scope().read(conversationListProvider))) got += id + " ";
      ADD_FAILURE() << "the list shows: " << got;
    }
    return shown;
  }

  qv::test::TempFolder dir_;
  std::unique_ptr<store::DatabaseWorkerHandle> databaseWorker_;
  std::unique_ptr<store::ChatDatabase> ui_, writer_;
  std::shared_ptr<Received> received_ = std::make_shared<Received>();
  std::unique_ptr<server::WorkerHandle> worker_;
  Scope root_;
  std::unique_ptr<Scope> scope_;
};

}  // namespace qv::chat::test
