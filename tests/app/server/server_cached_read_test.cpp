// Cached reads over a real encrypted database on its worker, with a manual clock and a scripted
// fetch that counts its calls.
#include "app/server/server_cached_read.h"

#include <deque>

#include "app/server/server_stale_reads.h"
#include "app/store/store_database.h"
#include "app/store/store_key.h"
#include "app/store/store_open.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/store/store_test_support.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::server {
namespace {

using store::test::await;
using store::test::kWaitGuardSeconds;
using store::test::pumpUntil;
using qv::test::TempFolder;
using store::test::valueOf;

// Each test drives cached reads through a scripted fetch, a real database worker and a clock that
// moves only when told to. A read looks up its row in api_cache, decides from the remembered
// refresh times and scopes whether to ask the fetch, and reports a later background change by
// asking its reader to rebuild. Answers arrive through the main loop, so tests pump until a
// condition holds. What the reads remember, and the register of stale answers, outlive a single
// test, which is why SetUp resets them.
constexpr std::int64_t kStart = 1'700'000'000'000;

// Answers from a script, in order; held answers wait until release().
class ScriptedFetch {
 public:
  // Queue the answer before the read that needs it, unless the fetch is held: an unheld call takes
  // its answer at once.
  void answer(Outcome outcome) { script_.push_back(std::move(outcome)); }
  void answer(Json value) { answer(Outcome::of(std::move(value))); }
  void fail(Failure failure) { answer(Outcome::failed(std::move(failure))); }
  void hold(bool on) { hold_ = on; }
  // Gives each held call the next scripted answer, so answers may be queued after the calls came
  // in. The list is moved out first because a callback may start another fetch, which is held
  // again while hold is on and would otherwise grow the list being walked.
  void release() {
    auto held = std::move(held_);
    held_.clear();
    for (auto& done : held) done(next());
  }
  int calls() const { return calls_; }

  // The returned function points back at this object, which must therefore outlive each read that
  // was given it.
  CachedFetch fn() {
    return [this](OutcomeCallback done) {
      // Counted on arrival, also while held, so a test can wait for the request before it decides
      // on the answer.
      ++calls_;
      if (hold_) {
        held_.push_back(std::move(done));
      } else {
        done(next());
      }
    };
  }

 private:
  Outcome next() {
    // An unplanned call gets a failure instead of reading an empty queue, and calls() still shows
    // it.
    if (script_.empty()) return Outcome::failed(StateFailure{"no scripted answer"});
    Outcome outcome = std::move(script_.front());
    script_.pop_front();
    return outcome;
  }

  std::deque<Outcome> script_;
  std::vector<OutcomeCallback> held_;
  bool hold_ = false;
  int calls_ = 0;
};

// Stands in for what shows the data. A rebuild is just counted, not acted on, so a test does the
// new read itself and can check the two apart.
class CountingReader final : public CachedReader {
 public:
  void rebuild() override { ++rebuilds; }
  void onDisposed(std::function<void()> fn) override { onDisposed_.push_back(std::move(fn)); }
  // Tells the listeners that the reader is gone while the object itself lives on, so a late
  // rebuild would still be counted. A second call runs nothing.
  void dispose() {
    for (auto& fn : onDisposed_) fn();
    onDisposed_.clear();
  }
  int rebuilds = 0;

 private:
  std::vector<std::function<void()>> onDisposed_;
};

class CachedReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    worker_ = store::startDatabaseWorker(dir_.file("chat.db"), store::generateDbKey());
    db_ = store::connectChatDatabase(worker_->connectPort());
    // The remembered state is shared by the whole process; without this a refresh time from an
    // earlier test could suppress a fetch here.
    resetCachedReads();
  }
  void TearDown() override {
    // Reads still running are stopped first, as their next step would use the connection dropped
    // on the following line. The worker goes last, after its client.
    stopCachedReadsInFlight();
    db_.reset();
    worker_->shutDown();
  }

  // One read, waited for; the value is the map itself.
  CachedValue<Json> read(const std::string& key, CachedReadOptions options = {}) {
    // Waits for the delivered value and no longer. A background refresh may still be running on
    // return, which is what awaitStored is for.
    std::optional<CachedValue<Json>> result;
    cachedApiFetch<Json>(
        *db_, reader_, key, fetch_.fn(), [](const Json& map) { return map; },
        [&](CachedValue<Json> value) { result.emplace(std::move(value)); }, std::move(options));
    EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }, nullptr, kWaitGuardSeconds));
    return result.value_or(CachedValue<Json>{});
  }

  std::optional<store::ApiCacheRow> row(const std::string& key) {
    return valueOf(await<std::optional<store::ApiCacheRow>>([&](auto done) { db_->apiCacheDao().get(key, done); }));
  }
  void put(const std::string& key, const std::string& body) {
    valueOf(await<store::Count>([&](auto done) { db_->apiCacheDao().put(key, body, done); }));
  }
  std::int64_t rowCount() {
    auto rows = valueOf(await<db::DbRows>(
        [&](auto done) { db_->client().query("SELECT COUNT(*) AS n FROM api_cache", {}, done); }));
    return rows.at(0).integer("n").value_or(-1);
  }
  // Waits until a background refresh of key has stored its answer at the current time.
  void awaitStored(const std::string& key) {
    EXPECT_TRUE(pumpUntil([&] {
      auto& last = cachedReadState().lastRefreshAt;
      auto it = last.find(key);
      // The clock stands still while pumping, so equality singles out a refresh made at this very
      // time. Move the clock on before the refresh, or the entry of an earlier one would already
      // satisfy this: after a first read at kStart and 25 s more, it waits for kStart + 25'000.
      return it != last.end() && it->second == nowMillis();
    }, nullptr, kWaitGuardSeconds));
  }

  // Declared before scopedClock_, which refers to it, so it is also destroyed after it.
  ManualClock clock_{kStart};
  ScopedClock scopedClock_{clock_};
  TempFolder dir_;
  std::unique_ptr<store::DatabaseWorkerHandle> worker_;
  std::unique_ptr<store::ChatDatabase> db_;
  ScriptedFetch fetch_;
  std::shared_ptr<CountingReader> reader_ = std::make_shared<CountingReader>();
};

TEST(ApiCacheKeyTest, KeepsParametersWithAValueInNameOrder) {
  struct Case {
    const char* name;
    Json params;
    std::string expected;
  };
  // Nulls and empty texts are dropped, while false and 2.5 are kept. The first two cases differ
  // only in order and must share one key, or the same request would be cached twice. When nothing
  // is left the bar goes too. Values keep their type: 1 and "2" are written differently.
  const std::vector<Case> cases = {
      {"tasks.list", {{"page", 1}, {"q", ""}, {"status", nullptr}}, R"(tasks.list|{"page":1})"},
      {"tasks.list", {{"status", nullptr}, {"q", ""}, {"page", 1}}, R"(tasks.list|{"page":1})"},
      {"tasks.list", {{"q", ""}, {"status", nullptr}}, "tasks.list"},
      {"ai.bootstrap", Json::object(), "ai.bootstrap"},
      {"docs.browse", {{"z", "b"}, {"a", false}, {"m", 2.5}}, R"(docs.browse|{"a":false,"m":2.5,"z":"b"})"},
      {"drive.files", {{"folder", "Tài liệu"}, {"page", "2"}}, R"(drive.files|{"folder":"Tài liệu","page":"2"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(apiCacheKey(c.name, c.params), c.expected) << c.params.dump();
}

TEST_F(CachedReadTest, ServesTheRowWithinMinRefreshAndRefreshesAfterIt) {
  fetch_.answer(Json{{"items", {1}}});
  auto first = read("tasks.list");
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(*first.value, (Json{{"items", {1}}}));
  EXPECT_EQ(fetch_.calls(), 1);
  EXPECT_TRUE(cachedReadState().prunedThisRun);

  // The default minimum lies between the two waits tried here: 5 s after the first answer the row
  // is enough, 25 s after it a refresh starts.
  clock_.advance(5'000);
  auto second = read("tasks.list");
  EXPECT_EQ(*second.value, (Json{{"items", {1}}}));
  EXPECT_EQ(fetch_.calls(), 1);

  clock_.advance(20'000);
  fetch_.answer(Json{{"items", {1, 2}}});
  auto third = read("tasks.list");
  EXPECT_EQ(*third.value, (Json{{"items", {1}}}));  // the cached answer, at once
  EXPECT_EQ(fetch_.calls(), 2);
  awaitStored("tasks.list");
  // The new answer did not reach the third read, which already had its value; the rebuild is how
  // the reader learns of it.
  EXPECT_EQ(reader_->rebuilds, 1);

  // The rebuild finds the new row and, the refresh being fresh, asks nothing.
  auto rebuilt = read("tasks.list");
  EXPECT_EQ(*rebuilt.value, (Json{{"items", {1, 2}}}));
  EXPECT_EQ(fetch_.calls(), 2);
}

TEST_F(CachedReadTest, EqualBackgroundAnswerMovesUpdatedAtWithoutRebuild) {
  fetch_.answer(Json{{"a", 1}});
  read("docs.list");
  clock_.advance(25'000);
  fetch_.answer(Json{{"a", 1}});
  read("docs.list");
  awaitStored("docs.list");
  EXPECT_EQ(fetch_.calls(), 2);
  EXPECT_EQ(reader_->rebuilds, 0);
  // The row counts as fresh from the second answer on, although its body is the same and nobody
  // was told.
  EXPECT_EQ(row("docs.list")->updatedAt, kStart + 25'000);
}

TEST_F(CachedReadTest, FailedBackgroundRefreshDropsOrKeepsTheRowByStatus) {
  struct Case {
    Failure failure;
    bool dropsRow;
  };
  // 401, 403 and 404 say that the user may not or can no longer see the data, so the row goes. A
  // 500, a refusal without a status and a lost connection say nothing about the data, so the row
  // stays and is marked as stale.
  const std::vector<Case> cases = {
      {ApiFailure{"Không có quyền", 401}, true},
      {ApiFailure{"Không có quyền", 403}, true},
      {ApiFailure{"Không tìm thấy", 404}, true},
      {ApiFailure{"Lỗi máy chủ", 500}, false},
      {ApiFailure{"Không có quyền", std::nullopt}, false},
      {NetworkFailure{"Không kết nối được"}, false},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(failureDisplayText(c.failure));
    // A key of its own keeps the rows, refresh times and marks of the cases apart, and the new
    // reader starts its count at 0.
    std::string key = "calls.history|" + std::to_string(index++);
    reader_ = std::make_shared<CountingReader>();
    fetch_.answer(Json{{"calls", Json::array()}});
    read(key);
    // Taken before the clock moves. The mark must carry the age of the answer on screen, not the
    // time of the failure 25 s later.
    std::int64_t storedAt = nowMillis();
    clock_.advance(25'000);

    fetch_.fail(c.failure);
    auto shown = read(key);
    ASSERT_TRUE(shown.ok());  // the cached answer stays for now
    // Each branch has its own sign that the refresh has ended: a dropped row asks for a rebuild, a
    // kept one leaves a mark.
    EXPECT_TRUE(pumpUntil([&] { return c.dropsRow ? reader_->rebuilds == 1 : staleReadRegistry().entries().contains(key); }, nullptr, kWaitGuardSeconds));
    if (c.dropsRow) {
      EXPECT_FALSE(row(key).has_value());
      // The rebuild finds no row, asks at once and shows the failure.
      fetch_.fail(c.failure);
      auto rebuilt = read(key);
      ASSERT_FALSE(rebuilt.ok());
      EXPECT_EQ(failureDisplayText(*rebuilt.failure), failureDisplayText(c.failure));
      EXPECT_FALSE(staleReadRegistry().entries().contains(key));
    } else {
      EXPECT_EQ(reader_->rebuilds, 0);
      EXPECT_EQ(staleReadRegistry().entries().at(key), storedAt);
      EXPECT_TRUE(row(key).has_value());
    }
  }
}

TEST_F(CachedReadTest, ScopeChangeWhileUnreachableShowsCachedAnswerAndMarksIt) {
  Scope shell;
  std::vector<StaleReads> seen;
  Subscription listening = shell.listen(staleReadsProvider, [&](const StaleReads& reads) { seen.push_back(reads); });

  fetch_.answer(Json{{"rows", 3}});
  read("mk.campaigns", {.scope = 0});
  std::int64_t storedAt = nowMillis();
  // Well within the minimum wait, so the second fetch can come from nothing but the changed scope.
  clock_.advance(3'000);

  fetch_.fail(NetworkFailure{"Không kết nối được"});
  auto shown = read("mk.campaigns", {.scope = 1});
  ASSERT_TRUE(shown.ok());
  EXPECT_EQ(*shown.value, (Json{{"rows", 3}}));
  EXPECT_EQ(fetch_.calls(), 2);  // a scope change asks at once, whatever minRefresh says
  EXPECT_EQ(staleReadRegistry().entries(), (StaleReadEntries{{"mk.campaigns", storedAt}}));
  // One notice so far: the first, successful read changed no mark and so told the listener
  // nothing.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen.back().earliestWithPrefix("mk."), storedAt);
  // The prefix picks out one module's reads, so a stale "mk." answer must not show up for "ads.".
  EXPECT_EQ(shell.read(staleReadsProvider).earliestWithPrefix("ads."), std::nullopt);

  // The next success clears the mark; the shell hears of it.
  fetch_.answer(Json{{"rows", 4}});
  auto fresh = read("mk.campaigns", {.scope = 2});
  EXPECT_EQ(*fresh.value, (Json{{"rows", 4}}));
  EXPECT_TRUE(staleReadRegistry().entries().empty());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen.back().entries.empty());
}

TEST_F(CachedReadTest, ForegroundFailures) {
  // Without a cached answer the failure reaches the reader unchanged.
  fetch_.fail(NetworkFailure{"Hết thời gian chờ"});
  auto missing = read("mail.messages");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(failureDisplayText(*missing.failure), "Hết thời gian chờ");
  EXPECT_TRUE(staleReadRegistry().entries().empty());

  // A body that is no map counts as no cached answer.
  put("mail.message|a|b", "[1,2]");
  fetch_.fail(NetworkFailure{"Hết thời gian chờ"});
  EXPECT_FALSE(read("mail.message|a|b").ok());

  // 403 on a scope change removes the cached answer and fails.
  fetch_.answer(Json{{"n", 1}});
  read("tasks.board", {.scope = "a"});
  ASSERT_TRUE(row("tasks.board").has_value());
  fetch_.fail(ApiFailure{"Không có quyền", 403});
  auto refused = read("tasks.board", {.scope = "b"});
  ASSERT_FALSE(refused.ok());
  // The failure keeps its own type on the way through, so a caller can still tell a refusal from a
  // lost connection.
  EXPECT_TRUE(std::holds_alternative<ApiFailure>(*refused.failure));
  EXPECT_FALSE(row("tasks.board").has_value());

  // A null answer is read as an empty map and stored as such.
  fetch_.answer(Json(nullptr));
  EXPECT_EQ(*read("calls.appointments").value, Json::object());
  EXPECT_EQ(row("calls.appointments")->body, "{}");
}

TEST_F(CachedReadTest, ParseFailureBecomesStateFailure) {
  fetch_.answer(Json{{"n", "x"}});
  std::optional<CachedValue<int>> result;
  // The fetch succeeds, but reading the text "x" as an int throws inside the parser. The read must
  // turn that into a failure for the callback instead of letting it escape. It also runs without a
  // reader, so there is nobody to rebuild.
  cachedApiFetch<int>(
      *db_, nullptr, "ads.stats", fetch_.fn(), [](const Json& map) { return map.at("n").get<int>(); },
      [&](CachedValue<int> value) { result.emplace(std::move(value)); });
  ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }, nullptr, kWaitGuardSeconds));
  ASSERT_FALSE(result->ok());
  EXPECT_TRUE(std::holds_alternative<StateFailure>(*result->failure));
}

TEST_F(CachedReadTest, WithoutCacheTheTableIsNeverTouched) {
  put("drive.files", R"({"old":true})");
  // Read before the clock moves, so this look leaves usedAt at kStart and the later comparison
  // stays meaningful.
  auto before = row("drive.files");
  clock_.advance(60'000);
  fetch_.answer(Json{{"new", true}});
  fetch_.answer(Json(nullptr));
  auto first = read("drive.files", {.useCache = false});
  EXPECT_EQ(*first.value, (Json{{"new", true}}));
  EXPECT_EQ(*read("drive.other", {.useCache = false}).value, Json::object());
  EXPECT_EQ(fetch_.calls(), 2);
  // The bypass leaves the remembered state alone as well: no pruning, no scope noted. The single
  // row counted below is the one put by hand, so "drive.other" was not stored either.
  EXPECT_FALSE(cachedReadState().prunedThisRun);
  EXPECT_TRUE(cachedReadState().cacheScopes.empty());
  EXPECT_EQ(rowCount(), 1);
  auto after = row("drive.files");
  EXPECT_EQ(after->body, before->body);
  EXPECT_EQ(after->updatedAt, before->updatedAt);
  EXPECT_EQ(after->usedAt, kStart);  // a read of the table would have moved it to now
}

TEST_F(CachedReadTest, AnotherAccountClearsWhatTheReadsRememberTheSameOneKeepsIt) {
  followAccount("host|1");
  fetch_.answer(Json{{"a", 1}});
  read("tasks.calendar", {.scope = 5});
  // Marked by hand because the read succeeded and left no mark; now all three kinds of memory hold
  // something that can be kept or cleared.
  staleReadRegistry().mark("tasks.calendar", 1);
  followAccount("host|1");
  EXPECT_EQ(cachedReadState().cacheScopes.count("tasks.calendar"), 1u) << "the same account keeps it";
  EXPECT_EQ(cachedReadState().lastRefreshAt.count("tasks.calendar"), 1u);
  EXPECT_TRUE(cachedReadState().prunedThisRun);
  EXPECT_EQ(staleReadRegistry().entries().count("tasks.calendar"), 1u);

  // A read of the open database that is still running when another account is followed goes on.
  fetch_.hold(true);
  std::optional<Outcome> delivered;
  cachedApiFetchMap(*db_, reader_, "tasks.other", fetch_.fn(), [&](Outcome outcome) { delivered = outcome; });
  // The call comes after a table lookup on the worker, so it has to be waited for. From here the
  // read is held between its lookup and its answer.
  ASSERT_TRUE(pumpUntil([&] { return fetch_.calls() == 2; }, nullptr, kWaitGuardSeconds));
  followAccount("host|2");
  EXPECT_TRUE(cachedReadState().cacheScopes.empty());
  EXPECT_TRUE(cachedReadState().lastRefreshAt.empty());
  EXPECT_FALSE(cachedReadState().prunedThisRun);
  EXPECT_TRUE(staleReadRegistry().entries().empty());
  fetch_.answer(Json{{"b", 2}});
  fetch_.release();
  // Following another account wipes the memory but does not cancel: the held read still delivers
  // and stores into the database it was started on.
  ASSERT_TRUE(pumpUntil([&] { return delivered.has_value(); }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(delivered->value, (Json{{"b", 2}}));
  EXPECT_EQ(row("tasks.other")->body, R"({"b":2})");
}

TEST_F(CachedReadTest, ReadsInFlightStopWhenTheDatabaseClosesWhatTheyRememberStays) {
  fetch_.answer(Json{{"a", 1}});
  read("tasks.calendar", {.scope = 5});
  staleReadRegistry().mark("tasks.calendar", 1);

  fetch_.hold(true);
  bool delivered = false;
  cachedApiFetchMap(*db_, reader_, "tasks.other", fetch_.fn(), [&](Outcome) { delivered = true; });
  ASSERT_TRUE(pumpUntil([&] { return fetch_.calls() == 2; }, nullptr, kWaitGuardSeconds));
  stopCachedReadsInFlight();
  fetch_.answer(Json{{"late", true}});
  // Runs the callback of a read that has already been stopped. It must neither reach the caller
  // nor write, since in real use the database would be closing.
  fetch_.release();
  EXPECT_FALSE(delivered);
  EXPECT_FALSE(row("tasks.other").has_value()) << "the stopped read stored nothing";
  // Stopping ends the running reads alone; unlike following another account it clears no memory.
  EXPECT_EQ(cachedReadState().cacheScopes.count("tasks.calendar"), 1u);
  EXPECT_EQ(cachedReadState().lastRefreshAt.count("tasks.calendar"), 1u);
  EXPECT_EQ(staleReadRegistry().entries().count("tasks.calendar"), 1u);
}

TEST_F(CachedReadTest, ReaderDisposedDuringRefreshGetsNoRebuild) {
  struct Case {
    const char* name;
    Outcome refresh;
  };
  const std::vector<Case> cases = {
      {"new answer", Outcome::of(Json{{"v", 2}})},
      {"refused", Outcome::failed(ApiFailure{"Không có quyền", 403})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string key = std::string("ads.report|") + c.name;
    reader_ = std::make_shared<CountingReader>();
    fetch_.answer(Json{{"v", 1}});
    read(key);
    clock_.advance(25'000);
    // Held before the second read so that its refresh is still open when the reader is disposed.
    fetch_.hold(true);
    read(key);
    reader_->dispose();
    fetch_.answer(c.refresh);
    fetch_.release();
    // The next case's first read needs its answer at once, so holding must be off again.
    fetch_.hold(false);
    // The refresh still does its table work: the new answer is stored, a refused one removed.
    EXPECT_TRUE(pumpUntil([&] {
      auto stored = row(key);
      return c.refresh.ok() ? stored && stored->body == R"({"v":2})" : !stored;
    }, nullptr, kWaitGuardSeconds));
    EXPECT_EQ(reader_->rebuilds, 0);
  }
}

// A derived holder whose value is the number of times it computed; each computation reads.
struct HolderFixture {
  // The holder below is a global whose function cannot capture a test's objects, so it reaches
  // them through these statics. They must be set before the holder is first listened to.
  static inline store::ChatDatabase* database = nullptr;
  static inline ScriptedFetch* fetch = nullptr;
  static inline int computations = 0;
};
const Holder<int> cachedHolder{"cachedHolder", [](Ref& ref) {
  ++HolderFixture::computations;
  // The reader made from ref ties the read to this holder: a rebuild makes the holder compute
  // again, as long as it has not been disposed.
  cachedApiFetchMap(*HolderFixture::database, holderReader(ref, cachedHolder), "ai.bootstrap",
                    HolderFixture::fetch->fn(), [](Outcome) {});
  return HolderFixture::computations;
}};

TEST_F(CachedReadTest, HolderRebuildsOnlyWhileAlive) {
  for (bool disposeFirst : {false, true}) {
    SCOPED_TRACE(disposeFirst ? "disposed" : "alive");
    resetCachedReads();
    // The second round uses the same key, so the row of the first must go, or the holder would
    // find it and not need the first scripted answer.
    valueOf(await<store::Count>([&](auto done) { db_->apiCacheDao().remove("ai.bootstrap", done); }));
    HolderFixture::database = db_.get();
    HolderFixture::fetch = &fetch_;
    HolderFixture::computations = 0;
    // The fetch is shared by both rounds and its count runs on, so each round measures from here.
    int callsBefore = fetch_.calls();
    fetch_.hold(false);
    fetch_.answer(Json{{"v", 1}});
    {
      Scope root;
      Subscription listening = root.listen(cachedHolder, [](const int&) {});
      ASSERT_TRUE(pumpUntil([&] { return cachedReadState().lastRefreshAt.contains("ai.bootstrap"); }, nullptr, kWaitGuardSeconds));
      clock_.advance(25'000);
      // Keeps the refresh open across the possible dispose, which is the moment under test.
      fetch_.hold(true);
      root.invalidate(cachedHolder);  // computes again: reads the row, refreshes in the background
      ASSERT_EQ(HolderFixture::computations, 2);
      ASSERT_TRUE(pumpUntil([&] { return fetch_.calls() == callsBefore + 2; }, nullptr, kWaitGuardSeconds));
      if (disposeFirst) root.dispose();
      fetch_.answer(Json{{"v", 2}});
      fetch_.release();
      awaitStored("ai.bootstrap");  // a disposed reader's refresh still stores its answer
      // Alive, the holder computes at first listen, on invalidate and after the changed answer,
      // which makes 3. Disposed before the answer, it stays at 2.
      EXPECT_EQ(HolderFixture::computations, disposeFirst ? 2 : 3);
      EXPECT_EQ(row("ai.bootstrap")->body, R"({"v":2})");
      // The rebuild (when there was one) asked nothing: its refresh was fresh.
      EXPECT_EQ(fetch_.calls(), callsBefore + 2);
    }
    // Dropping the scope after its use leaves nothing that could call back into it.
    fetch_.release();
  }
}

}  // namespace
}  // namespace qv::server
