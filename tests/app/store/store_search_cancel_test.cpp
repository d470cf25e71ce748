// Message searches overtaken by the next keystroke, stopped on the database worker of a real
// encrypted file, beside the reads and writes that follow them.
#include <algorithm>
#include <atomic>

#include "app/store/store_database.h"
#include "app/store/store_key.h"
#include "app/store/store_open.h"
#include "tests/app/store/store_test_support.h"

namespace qv::store::test {
namespace {

// A read that never ends by itself: it counts up until it is stopped.
constexpr char kEndlessSql[] =
    "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT count(*) FROM n";

// What the caller of a read heard: nothing yet, its answer, or its error.
struct Heard {
  bool answered = false;
  std::string error;
};

class StoreSearchCancelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    worker_ = startDatabaseWorker(dir_.file("chat.db"), generateDbKey());
    ui_ = connectChatDatabase(worker_->connectPort());
    sync_ = connectChatDatabase(worker_->connectPort());
    insertMessage(*sync_, "m1", "xin chào");
  }
  void TearDown() override {
    ui_.reset();
    sync_.reset();
    worker_->shutDown();
  }

  std::int64_t insertMessage(ChatDatabase& db, const std::string& clientId, const std::string& body) {
    return valueOf(await<std::int64_t>([&](auto done) { db.messagesDao().insert(row(clientId, body), done); }));
  }
  static MessagesCompanion row(const std::string& clientId, const std::string& body) {
    return MessagesCompanion::insert(clientId, "c1", "me", MessageKind::text, 1, OptText(body),
                                     OptText(foldSearchText(body)), OptText(),
                                     MessageStatus::sending);
  }
  // Starts the endless read on db, stopped by cancel, and waits until it runs on the worker.
  void startEndlessRead(ChatDatabase& db, const db::DbCancel& cancel, Heard& heard) {
    auto started = std::make_shared<std::atomic<bool>>(false);
    db.client().read<std::int64_t>(
        [started](db::DbConnection& connection) {
          started->store(true);
          return connection.queryFirstInt(kEndlessSql);
        },
        [&heard](db::DbOutcome<std::int64_t> outcome) {
          heard.answered = true;
          heard.error = outcome.ok() ? "" : outcome.error();
        },
        cancel);
    ASSERT_TRUE(qv::test::pollUntil([&] { return started->load(); }, nullptr, kWaitGuardSeconds));
  }
  // The number of stored messages, read as a read that may be stopped.
  std::int64_t countByStoppableRead(ChatDatabase& db) {
    return valueOf(await<std::int64_t>([&](auto done) {
      db.client().read<std::int64_t>(
          [](db::DbConnection& connection) { return connection.queryFirstInt("SELECT count(*) FROM messages"); }, done,
          db::DbCancel());
    }));
  }
  std::vector<std::string> storedClientIds(ChatDatabase& db) {
    std::vector<std::string> ids;
    for (const MessageRow& message :
         valueOf(await<std::vector<MessageRow>>([&](auto done) { db.messagesDao().readPage("c1", 50, done); }))) {
      ids.push_back(message.clientId);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  TempFolder dir_;
  std::unique_ptr<DatabaseWorkerHandle> worker_;
  std::unique_ptr<ChatDatabase> ui_, sync_;
};

TEST_F(StoreSearchCancelTest, AnOvertakenReadStopsAndItsCallerHearsNothing) {
  db::DbCancel keystroke;
  Heard endless;
  startEndlessRead(*ui_, keystroke, endless);

  // A search and a write queued behind it; the search is overtaken before its turn.
  db::DbCancel nextKeystroke;
  Heard search;
  ui_->messagesDao().searchFts(*buildFtsQuery("xin"), [&](db::DbOutcome<std::vector<MessageSearchHit>> hits) {
    search.answered = true;
    search.error = hits.ok() ? "" : hits.error();
  }, nextKeystroke);
  std::optional<db::DbOutcome<std::int64_t>> written;
  sync_->messagesDao().insert(row("m2", "chào anh"), [&](db::DbOutcome<std::int64_t> id) { written.emplace(id); });
  nextKeystroke.cancel();
  keystroke.cancel();

  // The read issued after them answers, and the write is stored.
  EXPECT_EQ(storedClientIds(*ui_), (std::vector<std::string>{"m1", "m2"}));
  ASSERT_TRUE(written.has_value());
  EXPECT_TRUE(written->ok()) << written->error();
  qv::test::drainContext();
  EXPECT_FALSE(endless.answered) << endless.error;
  EXPECT_FALSE(search.answered) << search.error;

  // The endless read has stopped: the next search has its turn at once.
  auto hits = valueOf(await<std::vector<MessageSearchHit>>(
      [&](auto done) { ui_->messagesDao().searchFts(*buildFtsQuery("chao"), done); }));
  EXPECT_EQ(hits.size(), 2u);
}

TEST_F(StoreSearchCancelTest, ReadsAndWritesDoNotWaitForASearchStillRunning) {
  db::DbCancel keystroke;
  Heard endless;
  startEndlessRead(*ui_, keystroke, endless);

  insertMessage(*sync_, "m2", "chào anh");
  EXPECT_EQ(storedClientIds(*ui_), (std::vector<std::string>{"m1", "m2"}));
  EXPECT_FALSE(endless.answered) << "still running";
  keystroke.cancel();

  // The next read that may be stopped sees the write asked for just before it, not yet answered.
  std::optional<db::DbOutcome<std::int64_t>> written;
  sync_->messagesDao().insert(row("m3", "chào em"), [&](db::DbOutcome<std::int64_t> id) { written.emplace(id); });
  EXPECT_EQ(countByStoppableRead(*ui_), 3);
  ASSERT_TRUE(pumpUntil([&] { return written.has_value(); }, nullptr, kWaitGuardSeconds));
  EXPECT_TRUE(written->ok()) << written->error();
  qv::test::drainContext();
  EXPECT_FALSE(endless.answered) << endless.error;
}

TEST_F(StoreSearchCancelTest, AReadStoppedInsideATransactionLeavesItsWritesToTheCommit) {
  std::optional<std::string> committed;
  std::function<void(std::string)> finish;
  ui_->transaction([&](std::function<void(std::string)> end) { finish = std::move(end); },
                   [&](std::string error) { committed = error; });
  ASSERT_TRUE(pumpUntil([&] { return finish != nullptr; }, nullptr, kWaitGuardSeconds));
  insertMessage(*ui_, "before", "trước");
  EXPECT_EQ(countByStoppableRead(*ui_), 2) << "inside its own transaction a read sees it";

  db::DbCancel keystroke;
  Heard endless;
  startEndlessRead(*ui_, keystroke, endless);
  keystroke.cancel();
  insertMessage(*ui_, "after", "sau");
  finish("");
  ASSERT_TRUE(pumpUntil([&] { return committed.has_value(); }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(*committed, "");

  EXPECT_EQ(storedClientIds(*sync_), (std::vector<std::string>{"after", "before", "m1"}));
  qv::test::drainContext();
  EXPECT_FALSE(endless.answered) << endless.error;
}

TEST_F(StoreSearchCancelTest, AReadThatMayBeStoppedCannotWrite) {
  auto outcome = await<std::int64_t>([&](auto done) {
    ui_->client().read<std::int64_t>(
        [](db::DbConnection& connection) {
          return connection.run("INSERT INTO settings (setting_key, setting_value) VALUES ('k', 'v')").changes;
        },
        done, db::DbCancel());
  });
  EXPECT_FALSE(outcome.ok());
  EXPECT_EQ(valueOf(await<OptText>([&](auto done) { ui_->settingsDao().read("k", done); })), std::nullopt);
}

}  // namespace
}  // namespace qv::store::test
