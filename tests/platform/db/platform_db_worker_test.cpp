// The database worker with several clients over one real file.
#include "platform/db/platform_db_worker.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>

#include "platform/worker/platform_worker.h"
#include "tests/platform/db/platform_db_test_support.h"

namespace qv::db::test {
namespace {

// Gives each test its own database file and its own worker. The two helpers turn the callback
// interface into blocking calls by pumping the main loop until the answer has arrived.
class DbWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string path = dir_.file("w.db");
    // The opener runs on the worker, possibly after SetUp has returned, so it holds its own copy
    // of the path. It sets up the tables as well, which means no client can see the file without
    // them.
    worker_ = DbWorker::start([path] {
      auto db = std::make_unique<DbConnection>(path);
      db->exec("CREATE TABLE IF NOT EXISTS notes (id INTEGER PRIMARY KEY, conv TEXT, body TEXT);"
               "CREATE TABLE IF NOT EXISTS other (v INTEGER)");
      return db;
    });
  }

  // Runs a statement and waits for its answer; returns the error text ("" for success).
  std::string exec(DbClient& client, const std::string& sql, DbArgs args = {}) {
    // An empty error text means success, so the optional is what tells "not answered yet" from
    // "answered without error".
    std::optional<std::string> error;
    client.execute(sql, std::move(args), [&](DbOutcome<DbChange> outcome) { error = outcome.error(); });
    EXPECT_TRUE(pumpUntil([&] { return error.has_value(); }));
    return error.value_or("no answer");
  }
  // The table name is joined into the SQL because SQLite binds values, not names. A failed query
  // gives -1 and a missing answer -2, so neither can pass for a real count.
  std::int64_t count(DbClient& client, const std::string& table) {
    std::optional<std::int64_t> n;
    client.run<std::int64_t>([table](DbConnection& db) { return db.queryFirstInt("SELECT count(*) FROM " + table); },
                             [&](DbOutcome<std::int64_t> outcome) { n = outcome.ok() ? outcome.value() : -1; });
    EXPECT_TRUE(pumpUntil([&] { return n.has_value(); }));
    return n.value_or(-2);
  }

  // The folder is declared before the worker, and members are destroyed in reverse order: the
  // worker is gone before the folder that holds its file is removed.
  TempFolder dir_;
  std::unique_ptr<DbWorker> worker_;
};

// The watch belongs to one client and the writes come from another, so the wake-up has to cross
// clients. Each step checks the number of results so far: 1 after the start, 2 after a write to
// notes, and still 2 after everything else.
TEST_F(DbWorkerTest, AWatchedQueryFollowsCommitsOfItsTablesOnly) {
  auto ui = worker_->connect();
  auto sync = worker_->connect();
  std::vector<std::size_t> results;
  DbWatch watch = ui->watchQuery(
      "SELECT body FROM notes WHERE conv = ? ORDER BY id DESC LIMIT 50", {std::string("c1")},
      [&](DbOutcome<DbRows> outcome) {
        ASSERT_TRUE(outcome.ok()) << outcome.error();
        results.push_back(outcome.value().size());
      });
  // The first result comes without any write. Waiting for it keeps it from being mistaken for an
  // answer to the insert that follows.
  ASSERT_TRUE(pumpUntil([&] { return results.size() == 1; }));
  EXPECT_EQ(results[0], 0u);

  EXPECT_EQ(exec(*sync, "INSERT INTO notes (conv, body) VALUES (?, ?)", {std::string("c1"), std::string("hi")}), "");
  ASSERT_TRUE(pumpUntil([&] { return results.size() == 2; }));
  EXPECT_EQ(results[1], 1u);

  // A write to another table wakes nobody: the next round trip of the watcher's own client
  // arrives after anything the write could have caused.
  EXPECT_EQ(exec(*sync, "INSERT INTO other VALUES (1)"), "");
  EXPECT_EQ(count(*ui, "other"), 1);
  EXPECT_EQ(results.size(), 2u);

  // Once dropped, the watch hears nothing more.
  watch.cancel();
  EXPECT_EQ(exec(*sync, "INSERT INTO notes (conv, body) VALUES ('c1', 'again')"), "");
  // The count of 2 proves that the second note was really written, so the unchanged number of
  // results is due to the cancel.
  EXPECT_EQ(count(*ui, "notes"), 2);
  EXPECT_EQ(results.size(), 2u);
}

// Builds the narrow case on purpose: the watch has run a second time and its result is queued for
// this thread, but the watch is destroyed before the main loop gets to deliver it.
TEST_F(DbWorkerTest, AResultOnItsWayWhenTheWatchIsDroppedNeverReachesTheCallback) {
  auto ui = worker_->connect();
  auto sync = worker_->connect();
  // Both touched only on the worker.
  auto runs = std::make_shared<int>(0);
  // A promise can't be copied, so it sits behind a shared pointer, which keeps the watch function
  // copyable and the promise alive as long as that function.
  auto rerun = std::make_shared<std::promise<void>>();
  std::future<void> reran = rerun->get_future();
  // These outlive the inner scope because callbacks write to them by reference, and the last
  // answer arrives after the watch has gone.
  int delivered = 0;
  std::optional<bool> later;
  {
    DbWatch watch = ui->watch<std::int64_t>(
        [runs, rerun](DbConnection& db) {
          const std::int64_t n = db.queryFirstInt("SELECT count(*) FROM notes");
          // Exactly 2, not "2 or more": the first run belongs to the start of the watch, and
          // setting a promise twice throws.
          if (++*runs == 2) rerun->set_value();
          return n;
        },
        [&](DbOutcome<std::int64_t>) { ++delivered; }, {"notes"});
    // The first result must be taken here, or it would still be queued below and blur which result
    // was dropped.
    ASSERT_TRUE(pumpUntil([&] { return delivered == 1; }));
    // The write runs the watch again while this thread takes no results; a request sent after
    // that run answers after the result the run queued here.
    sync->execute("INSERT INTO notes (conv, body) VALUES ('c1', 'x')", {}, [](DbOutcome<DbChange>) {});
    // Waiting on the future blocks this thread without turning the main loop. With pumpUntil the
    // second result would be delivered while the watch still exists, and the test would show
    // nothing.
    ASSERT_EQ(reran.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    ui->run<bool>([](DbConnection&) { return true; }, [&](DbOutcome<bool>) { later = true; });
  }
  // The watch is destroyed by now. Once this later answer is in, the queued result has had its
  // turn, so a count still at 1 means it was discarded.
  ASSERT_TRUE(pumpUntil([&] { return later.has_value(); }));
  EXPECT_EQ(delivered, 1);
}

// Checks that a burst of commits costs one rerun of the watch instead of one for each write.
TEST_F(DbWorkerTest, WritesThatArriveTogetherRunAWatchOnceAfterThem) {
  auto ui = worker_->connect();
  auto sync = worker_->connect();
  std::vector<std::int64_t> seen;
  DbWatch watch = ui->watch<std::int64_t>(
      [](DbConnection& db) { return db.queryFirstInt("SELECT count(*) FROM notes"); },
      [&](DbOutcome<std::int64_t> outcome) { seen.push_back(outcome.ok() ? outcome.value() : -1); }, {"notes"});
  ASSERT_TRUE(pumpUntil([&] { return seen.size() == 1; }));

  // The worker is held busy while 100 writes queue up behind it, so they reach it together.
  std::promise<void> release, holding;
  std::shared_future<void> released = release.get_future().share();
  std::future<void> held = holding.get_future();
  sync->run<bool>(
      [released, &holding](DbConnection&) {
        holding.set_value();
        released.wait();
        return true;
      },
      [](DbOutcome<bool>) {});
  // From here the worker is known to be stuck in the task, so all the writes below gather behind
  // it.
  held.wait();
  int answered = 0;
  for (int i = 0; i < 100; ++i) {
    // No transaction is opened around these, so they are 100 separate statements that merely
    // arrive together.
    sync->execute("INSERT INTO notes (conv, body) VALUES ('c1', 'x')", {},
                  [&](DbOutcome<DbChange> outcome) { answered += outcome.ok() ? 1 : 0; });
  }
  release.set_value();
  // The answers to the writes and the result of the watch are separate deliveries, so both are
  // awaited before the list is compared.
  ASSERT_TRUE(pumpUntil([&] { return answered == 100 && !seen.empty() && seen.back() == 100; }));
  // The exact list matters: a rerun in the middle of the burst would add an entry such as 37
  // between 0 and 100.
  EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 100}));
}

// While one client has a transaction open, requests of the others wait, and watches hear of its
// writes only when it commits. Three clues are recorded: the number of pushes, the count b reads
// and the order of events on this thread.
TEST_F(DbWorkerTest, ATransactionHoldsTheConnectionAndNotifiesOnlyAfterCommit) {
  auto a = worker_->connect();
  auto b = worker_->connect();
  int pushes = 0;
  DbWatch watch = b->watchQuery("SELECT count(*) AS n FROM notes", {}, [&](DbOutcome<DbRows>) { ++pushes; });
  ASSERT_TRUE(pumpUntil([&] { return pushes == 1; }));

  std::vector<std::string> order;
  std::optional<std::string> begun;
  // The callback gets an error text, empty once the transaction is open. Waiting for it makes sure
  // that a holds the connection before b sends its read.
  a->begin([&](std::string error) { begun = error; });
  ASSERT_TRUE(pumpUntil([&] { return begun.has_value(); }));
  ASSERT_EQ(*begun, "");

  // b's read waits behind a's transaction, so it never sees a half-done state.
  std::optional<std::int64_t> seenByB;
  b->run<std::int64_t>([](DbConnection& db) { return db.queryFirstInt("SELECT count(*) FROM notes"); },
                       [&](DbOutcome<std::int64_t> n) { order.push_back("b"); seenByB = n.value(); });
  EXPECT_EQ(exec(*a, "INSERT INTO notes (conv, body) VALUES ('c', '1')"), "");
  EXPECT_EQ(exec(*a, "INSERT INTO notes (conv, body) VALUES ('c', '2')"), "");
  order.push_back("a wrote");
  // Two inserts have been answered, yet nothing is committed, so the watch still has only its
  // first result.
  EXPECT_EQ(pushes, 1);
  std::optional<std::string> committed;
  a->commit([&](std::string error) { committed = error; });
  // The commit frees the connection for b's waiting read, and the two answers are independent, so
  // both are needed before going on.
  ASSERT_TRUE(pumpUntil([&] { return committed.has_value() && seenByB.has_value(); }));
  EXPECT_EQ(*committed, "");
  EXPECT_EQ(*seenByB, 2);
  // The entry "a wrote" is added before the commit is sent. If b's read had slipped into the
  // transaction, "b" could stand first and its count could be 0 or 1.
  EXPECT_EQ(order, (std::vector<std::string>{"a wrote", "b"}));
  ASSERT_TRUE(pumpUntil([&] { return pushes == 2; }));  // one push for the whole transaction

  // A rolled-back transaction leaves nothing and tells no watcher.
  std::optional<std::string> done;
  // The begin isn't awaited: requests of one client run in the order they were sent, so the insert
  // still lands inside the transaction.
  a->begin([&](std::string) {});
  EXPECT_EQ(exec(*a, "INSERT INTO notes (conv, body) VALUES ('c', '3')"), "");
  a->rollback([&](std::string error) { done = error; });
  ASSERT_TRUE(pumpUntil([&] { return done.has_value(); }));
  // The 2 rows are those of the committed transaction. This round trip also gives a wrongly sent
  // push time to arrive before the number of pushes is checked.
  EXPECT_EQ(count(*b, "notes"), 2);
  EXPECT_EQ(pushes, 2);
}

// Both statements use id 1. The first is valid alone and the second breaks the primary key, so a
// count of 0 shows that the first was undone too. The caller gets one error for the whole batch.
TEST_F(DbWorkerTest, ABatchAppliesAllOrNothing) {
  auto client = worker_->connect();
  std::optional<std::string> error;
  client->batch({{"INSERT INTO notes (id, body) VALUES (1, 'a')", {}},
                 {"INSERT INTO notes (id, body) VALUES (1, 'duplicate')", {}}},
                [&](DbOutcome<std::vector<DbChange>> outcome) { error = outcome.error(); });
  ASSERT_TRUE(pumpUntil([&] { return error.has_value(); }));
  EXPECT_NE(error->find("UNIQUE"), std::string::npos) << *error;
  EXPECT_EQ(count(*client, "notes"), 0);
}

// A client that goes away in the middle of a transaction must not block the others for ever, and
// its unfinished writes must not be kept.
TEST_F(DbWorkerTest, ADestroyedClientReleasesItsTransaction) {
  auto a = worker_->connect();
  auto b = worker_->connect();
  std::optional<std::string> begun;
  a->begin([&](std::string error) { begun = error; });
  ASSERT_TRUE(pumpUntil([&] { return begun.has_value(); }));
  EXPECT_EQ(exec(*a, "INSERT INTO notes (body) VALUES ('lost')"), "");
  std::optional<std::int64_t> n;
  // Sent while a still holds the connection, so the read can be answered only once the transaction
  // has been given up.
  b->run<std::int64_t>([](DbConnection& db) { return db.queryFirstInt("SELECT count(*) FROM notes"); },
                       [&](DbOutcome<std::int64_t> outcome) { n = outcome.value(); });
  // Neither commit nor rollback is called. Destroying the client has to end the transaction, and
  // b's count of 0 shows that it ends in a rollback.
  a.reset();
  ASSERT_TRUE(pumpUntil([&] { return n.has_value(); }));
  EXPECT_EQ(*n, 0);
}

// Stopping must not leave a caller waiting: a request already queued and one sent afterwards both
// get kDbWorkerStopped as their error text.
TEST_F(DbWorkerTest, PendingAndLaterCallsFailOnceTheWorkerStops) {
  auto a = worker_->connect();
  auto b = worker_->connect();
  std::optional<std::string> begun;
  a->begin([&](std::string error) { begun = error; });
  ASSERT_TRUE(pumpUntil([&] { return begun.has_value(); }));
  std::optional<std::string> waiting;
  b->query("SELECT 1", {}, [&](DbOutcome<DbRows> outcome) { waiting = outcome.error(); });
  EXPECT_EQ(count(*a, "notes"), 0);  // b's query is surely queued behind a's transaction now
  // The transaction of a is still open, so b's query can't have run and has to be failed by the
  // shutdown itself.
  worker_->shutdown();
  ASSERT_TRUE(pumpUntil([&] { return waiting.has_value(); }));
  EXPECT_EQ(*waiting, kDbWorkerStopped);

  std::optional<std::string> late;
  b->query("SELECT 1", {}, [&](DbOutcome<DbRows> outcome) { late = outcome.error(); });
  EXPECT_FALSE(late.has_value());  // answered on a later turn, never inside the call
  ASSERT_TRUE(pumpUntil([&] { return late.has_value(); }));
  EXPECT_EQ(*late, kDbWorkerStopped);
}

// An open that fails is reported to the request that needed it, and the worker stays usable: the
// next request calls the opener again.
TEST(DbWorkerOpen, AFailedOpenFailsThatRequestAndTheNextOneTriesAgain) {
  TempFolder dir;
  int attempts = 0;
  // The folder "late" doesn't exist yet. SQLite creates a missing file but not a missing folder,
  // so the first open has to fail.
  std::string path = dir.file("late/x.db");
  auto worker = DbWorker::start([&attempts, path] {
    ++attempts;  // only touched on the worker; read after the answers below
    return std::make_unique<DbConnection>(path);
  });
  auto client = worker->connect();
  std::optional<std::string> first;
  client->query("SELECT 1", {}, [&](DbOutcome<DbRows> outcome) { first = outcome.error(); });
  ASSERT_TRUE(pumpUntil([&] { return first.has_value(); }));
  EXPECT_FALSE(first->empty());
  // Creating the folder is the only change between the two requests, so the second succeeds
  // through a new attempt on the same path.
  std::filesystem::create_directories(dir.path() / "late");
  std::optional<bool> second;
  client->query("SELECT 1", {}, [&](DbOutcome<DbRows> outcome) { second = outcome.ok(); });
  ASSERT_TRUE(pumpUntil([&] { return second.has_value(); }));
  EXPECT_TRUE(*second);
  worker->shutdown();
  // One failed and one successful open. Shutdown comes first, so the worker is finished with the
  // counter when it is read here.
  EXPECT_EQ(attempts, 2);
}

// A worker whose first request follows its start opens the file right after its preparation,
// without waiting for a request; an open that fails then is tried again by the first request.
TEST(DbWorkerOpen, AWorkerOpenedOncePreparedHasItsFileBeforeAnyRequest) {
  TempFolder dir;
  for (const bool firstOpenFails : {false, true}) {
    SCOPED_TRACE(firstOpenFails ? "the first open fails" : "the first open succeeds");
    const std::string path = dir.file(firstOpenFails ? "late/x.db" : "x.db");
    // Atomics here, because this thread polls them while the worker may be writing; no answer to a
    // request orders the two sides yet.
    std::atomic<int> attempts = 0;
    std::atomic<int> finished = 0;  // opens that returned or threw: the file is checked only after one
    std::atomic<bool> prepared = false;
    auto worker = DbWorker::start(
        [&attempts, &finished, path] {
          ++attempts;
          // The destructor runs when the constructor of the connection throws as well as on a
          // normal return, and on a return only after the connection has been built. So finished
          // becomes 1 when the outcome on disk is settled, while attempts is raised before the
          // open.
          struct CountOnExit {
            std::atomic<int>& count;
            ~CountOnExit() { ++count; }
          } done{finished};
          return std::make_unique<DbConnection>(path);
        },
        "db-worker", [&prepared] { prepared = true; }, DbOpenTime::oncePrepared);
    // No client exists yet, so an open counted here can't have been caused by a request.
    ASSERT_TRUE(qv::test::pollUntil([&] { return finished.load() == 1; }));
    EXPECT_TRUE(prepared);
    EXPECT_EQ(std::filesystem::exists(path), !firstOpenFails);
    // Only the failing pass needs this: its first request has to find a path that can now be
    // opened.
    if (firstOpenFails) std::filesystem::create_directories(dir.path() / "late");
    auto client = worker->connect();
    std::optional<bool> answered;
    client->query("SELECT 1", {}, [&](DbOutcome<DbRows> outcome) { answered = outcome.ok(); });
    ASSERT_TRUE(pumpUntil([&] { return answered.has_value(); }));
    EXPECT_TRUE(*answered);
    worker->shutdown();
    // A single attempt in the good pass shows that the request used the connection already open;
    // the other pass adds the retry.
    EXPECT_EQ(attempts, firstOpenFails ? 2 : 1);
  }
}

// Results go to the thread on which the client was connected, not to the main loop by default. The
// client is therefore created, used and destroyed on a second worker thread.
TEST_F(DbWorkerTest, AClientOnAnotherWorkerGetsItsResultsOnThatWorker) {
  // The connector is taken on this thread and copied into the posted task, so that connect()
  // itself runs on the other thread.
  DbConnector connector = worker_->connector();
  std::optional<bool> onItsThread;
  std::unique_ptr<DbClient> client;
  auto sync = WorkerThread::spawn("sync-test");
  WorkerThread* raw = sync.get();
  sync->post([&, raw, connector] {
    client = connector.connect();
    client->query("SELECT 1", {}, [&, raw](DbOutcome<DbRows> outcome) {
      bool here = raw->isCurrent() && outcome.ok();
      // The check is made on the client's thread, but its outcome is handed to the main loop, so
      // the optional polled below is written and read on one thread.
      invokeOnContext(nullptr, [&, here] { onItsThread = here; });
    });
  });
  ASSERT_TRUE(pumpUntil([&] { return onItsThread.has_value(); }));
  EXPECT_TRUE(*onItsThread);
  // The client is destroyed on the thread it was made on, so the reset is posted ahead of the
  // stop.
  sync->post([&] { client.reset(); });
  sync->stop();
}

}  // namespace
}  // namespace qv::db::test
