// The holders behind the inbox column and the banner, against a real account database: media
// usage and cap, label counts and colours follow their tables; the stale reads and what the cached
// reads remember are emptied when another account's database opens, and kept when the same
// account opens again.
#include <gtest/gtest.h>

#include "app/server/server_cached_read.h"
#include "app/session/session_account.h"
#include "app/shell/shell_inbox_labels.h"
#include "app/shell/shell_media_usage.h"
#include "app/shell/shell_stale_banner.h"
#include "tests/app/shell/shell_test_support.h"

namespace qv::shell {
namespace {

using test::ShellFixture;

// Runs without a window. SetUp opens the account, and the tests then write to its tables and wait
// for the holders to catch up.
class InboxHoldersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fixture.openSession()); }

  // Runs one statement and pumps the main loop until its callback has come. error is unset while
  // waiting, empty on success and holds the message on failure. The ASSERTs here end only this
  // function, not the calling test.
  void run(const std::string& sql, db::DbArgs args = {}) {
    std::optional<std::string> error;
    fixture.database().client().execute(sql, std::move(args), [&](db::DbOutcome<db::DbChange> outcome) {
      error = outcome.ok() ? "" : outcome.error();
    });
    ASSERT_TRUE(qv::test::pumpUntil([&] { return error.has_value(); }, nullptr, test::kWaitGuardSeconds));
    ASSERT_EQ(*error, "") << sql;
  }
  void setting(const std::string& key, const std::string& value) {
    run("INSERT OR REPLACE INTO settings (setting_key, setting_value) VALUES (?, ?)", {key, value});
  }

  // Waits until the holder (listened to, so it follows its watch) shows expected.
  template <class T>
  void expectEventually(const Holder<T>& holder, const T& expected) {
    // This subscription ends with the call. Tests that go through several values therefore hold
    // one of their own from start to finish, so that the holder is followed between the checks as
    // well.
    Subscription listening = fixture.scope->listen(holder, [](const T&) {});
    EXPECT_TRUE(qv::test::pumpUntil([&] { return fixture.scope->read(holder) == expected; }, nullptr,
                                    test::kWaitGuardSeconds))
        << holder.name();
  }

  // Declared before the subscriptions: members are destroyed in reverse order, so these end while
  // the scope they listen to still exists.
  ShellFixture fixture;
  Subscription usage_, cap_, counts_, colours_;
};

TEST_F(InboxHoldersTest, MediaUsageSumsLocalAndThumbnailBytesOfEveryKind) {
  usage_ = fixture.scope->listen(localMediaUsageProvider, [](const auto&) {});
  // The type is spelled out because the template would otherwise deduce int from the 0 and clash
  // with the holder's type. With no attachments the sum is 0, not an empty value.
  expectEventually<std::optional<std::int64_t>>(localMediaUsageProvider, 0);
  // 1000 + 50 + 2000 + 0 + 0 + 7 = 3057, over two kinds and including a3, which has only a
  // thumbnail. Deleting a2 takes 2000 away and leaves 1057.
  run("INSERT INTO attachments (id, message_id, conversation_id, kind, local_bytes, thumb_bytes) VALUES "
      "('a1', 'm1', 'c1', 0, 1000, 50), ('a2', 'm2', 'c2', 1, 2000, 0), ('a3', 'm3', 'c1', 0, 0, 7)");
  expectEventually<std::optional<std::int64_t>>(localMediaUsageProvider, 3057);
  run("DELETE FROM attachments WHERE id = 'a2'");
  expectEventually<std::optional<std::int64_t>>(localMediaUsageProvider, 1057);
}

TEST_F(InboxHoldersTest, TheCapFollowsItsSettingWithTheDefaultForBadValues) {
  cap_ = fixture.scope->listen(mediaCapBytesProvider, [](const auto&) {});
  expectEventually<std::optional<std::int64_t>>(mediaCapBytesProvider, kDefaultMediaCapBytes);
  // One gibibyte, 1024 * 1024 * 1024.
  setting(kMediaCapKey, "1073741824");
  expectEventually<std::optional<std::int64_t>>(mediaCapBytesProvider, 1073741824);
  // A value that is not a number brings back the default; the last good cap is not kept.
  setting(kMediaCapKey, "nhiều");
  expectEventually<std::optional<std::int64_t>>(mediaCapBytesProvider, kDefaultMediaCapBytes);
}

TEST_F(InboxHoldersTest, LabelCountsFollowTheStoredConversations) {
  using Counts = std::vector<std::pair<std::string, int>>;
  counts_ = fixture.scope->listen(labelCountsProvider, [](const auto&) {});
  // Both c3 with no labels and c4 with text that is not JSON must add nothing and must not spoil
  // the rest: VIP comes from c1 and c2, Đơn hàng from c1.
  run("INSERT INTO conversations (id, type, labels) VALUES ('c1', 0, '[\"VIP\", \"Đơn hàng\"]'), "
      "('c2', 0, '[\"VIP\"]'), ('c3', 1, NULL), ('c4', 0, 'hỏng')");
  expectEventually(labelCountsProvider, Counts{{"VIP", 2}, {"Đơn hàng", 1}});
  // Now c1, c2 and c3 all have Đơn hàng and only c1 still has VIP, so the order of the two turns
  // round as well.
  run("UPDATE conversations SET labels = '[\"Đơn hàng\"]' WHERE id IN ('c2', 'c3')");
  expectEventually(labelCountsProvider, Counts{{"Đơn hàng", 3}, {"VIP", 1}});
  run("UPDATE conversations SET labels = NULL");
  expectEventually(labelCountsProvider, Counts{});
}

TEST_F(InboxHoldersTest, LabelColoursFollowTheTagCatalogue) {
  using Colours = std::map<std::string, ui::AppColor>;
  colours_ = fixture.scope->listen(labelColorsProvider, [](const auto&) {});
  // The keys come out in lower case. "xanh" is not a hexadecimal colour, so that name stays in the
  // map with the grey.
  setting(kTagCatalogKey, R"([{"name": "VIP", "color": "#EF4444"}, {"name": "Lạ", "color": "xanh"}])");
  expectEventually(labelColorsProvider, Colours{{"vip", ui::AppColor::fromHex("#EF4444")}, {"lạ", kLabelGrey}});
  // An unreadable catalogue empties the map, and the earlier colours do not linger.
  setting(kTagCatalogKey, "không phải JSON");
  expectEventually(labelColorsProvider, Colours{});
}

TEST_F(InboxHoldersTest, TheStaleReadsFollowTheRegistry) {
  Subscription listening = fixture.scope->listen(cachedFetchRegistryProvider, [](const auto&) {});
  server::staleReadRegistry().mark("tasks.list", 1000);
  // Read right after mark() with no pumping in between: a change in the registry must be visible
  // through the holder at once.
  EXPECT_EQ(fixture.scope->read(cachedFetchRegistryProvider).entries, (server::StaleReadEntries{{"tasks.list", 1000}}));
  server::staleReadRegistry().clear("tasks.list");
  EXPECT_TRUE(fixture.scope->read(cachedFetchRegistryProvider).entries.empty());
}

// What the cached reads remember across accounts, with the holder listened to in each account's
// scope as the banner does.
class StaleReadsAccountTest : public InboxHoldersTest {
 protected:
  // Listens in the given account's scope. The subscriptions gather in listening_, which the tests
  // clear before they close that session or let its fixture go.
  void follow(ShellFixture& which) {
    listening_.push_back(which.scope->listen(cachedFetchRegistryProvider, [](const auto&) {}));
  }

  // A finished read of key (scope, refresh time, the prune) and a stale entry of it.
  void remember(ShellFixture& which, const std::string& key) {
    // The fetch answers immediately with a small object, but the result still arrives through the
    // loop, so got tells when the whole read is done.
    std::optional<server::Outcome> got;
    server::cachedApiFetchMap(
        which.database(), nullptr, key, [](server::OutcomeCallback done) { done(server::Outcome::of(Json{{"v", 1}})); },
        [&](server::Outcome outcome) { got = std::move(outcome); });
    ASSERT_TRUE(qv::test::pumpUntil([&] { return got.has_value(); }, nullptr, test::kWaitGuardSeconds));
    // The read succeeded, so the stale entry has to be marked by hand, and only after the read is
    // over.
    server::staleReadRegistry().mark(key, 1000);
  }
  // True only when all four traces of the key are there: its scope, its refresh time, the prune
  // flag and the stale entry.
  static bool remembers(const std::string& key) {
    const server::CachedReadState& state = server::cachedReadState();
    return state.cacheScopes.contains(key) && state.lastRefreshAt.contains(key) && state.prunedThisRun &&
           server::staleReadRegistry().entries().contains(key);
  }
  // Stricter than !remembers(): a single leftover of any key makes it false, whereas remembers()
  // already fails when one trace is missing.
  static bool remembersNothing() {
    const server::CachedReadState& state = server::cachedReadState();
    return state.cacheScopes.empty() && state.lastRefreshAt.empty() && !state.prunedThisRun &&
           server::staleReadRegistry().entries().empty();
  }

  // Must be called before openSession(), so that the session is opened under the second user's id.
  static void becomeSecondAccount(ShellFixture& which) {
    which.account.userId = "2";
    which.account.email = "khac@example.com";
  }

  std::vector<Subscription> listening_;
};

TEST_F(StaleReadsAccountTest, AnotherAccountsDatabaseOpenedAfterwardsStartsClean) {
  follow(fixture);
  remember(fixture, "docs.tree");
  ASSERT_TRUE(remembers("docs.tree"));
  // Stop listening before the session closes under the holder.
  listening_.clear();
  fixture.closeSession();

  ShellFixture other;  // its own folder and encrypted database file
  becomeSecondAccount(other);
  ASSERT_TRUE(other.openSession());
  // What is remembered lives outside any scope, so another fixture alone does not empty it; the
  // checks come after the holder is listened to in the new scope.
  follow(other);
  EXPECT_TRUE(remembersNothing()) << "nothing carried over";
  EXPECT_TRUE(other.scope->read(cachedFetchRegistryProvider).entries.empty());
  // The emptied registry must still reach the new scope's holder.
  server::staleReadRegistry().mark("sales.summary", 3000);
  EXPECT_EQ(other.scope->read(cachedFetchRegistryProvider).entries,
            (server::StaleReadEntries{{"sales.summary", 3000}}));
  // other is a local and is destroyed before the listening_ member, so its subscription has to end
  // here.
  listening_.clear();
}

TEST_F(StaleReadsAccountTest, TheSameAccountReopenedKeepsWhatItRemembersButNoReadUsesTheClosedDatabase) {
  follow(fixture);
  remember(fixture, "docs.tree");
  // A read whose answer comes only after the database closed.
  std::optional<server::OutcomeCallback> held;
  bool delivered = false;
  // The fetch keeps its callback instead of calling it, like a server answer still on its way.
  // Waiting for held makes sure the read got that far before the session closes.
  server::cachedApiFetchMap(
      fixture.database(), nullptr, "tasks.late", [&](server::OutcomeCallback done) { held = std::move(done); },
      [&](server::Outcome) { delivered = true; });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return held.has_value(); }, nullptr, test::kWaitGuardSeconds));
  listening_.clear();
  fixture.closeSession();

  ASSERT_TRUE(fixture.openSession());  // the same account and file, a new database object
  follow(fixture);
  EXPECT_TRUE(remembers("docs.tree"));
  EXPECT_EQ(fixture.scope->read(cachedFetchRegistryProvider).entries, (server::StaleReadEntries{{"docs.tree", 1000}}));

  (*held)(server::Outcome::of(Json{{"late", true}}));
  // Gives the late answer every chance to be delivered or written; without it the negative checks
  // below could pass too early.
  fixture.settle();
  EXPECT_FALSE(delivered);
  // The outer optional says whether the query has answered, the inner one whether it found a row.
  std::optional<std::optional<store::ApiCacheRow>> stored;
  fixture.database().apiCacheDao().get("tasks.late", [&](db::DbOutcome<std::optional<store::ApiCacheRow>> outcome) {
    stored = outcome.ok() ? outcome.take() : std::nullopt;
  });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return stored.has_value(); }, nullptr, test::kWaitGuardSeconds));
  EXPECT_FALSE(stored->has_value()) << "the late answer was stored nowhere";
  listening_.clear();
}

TEST_F(StaleReadsAccountTest, AnotherAccountStartsCleanAlsoAtTheSameDatabaseAddress) {
  follow(fixture);
  remember(fixture, "docs.tree");

  // The other account's scope sees a database at the address the first one's has.
  ShellFixture other;
  becomeSecondAccount(other);
  // The first session stays open and lends its database, so both scopes hold the same pointer. The
  // reset must therefore depend on the account and not on a changed database address.
  ASSERT_TRUE(other.openSession({override(session::chatDatabaseProvider, &fixture.database())}));
  ASSERT_EQ(other.scope->read(session::chatDatabaseProvider), fixture.scope->read(session::chatDatabaseProvider));
  follow(other);
  EXPECT_TRUE(remembersNothing());
  listening_.clear();
}

}  // namespace
}  // namespace qv::shell
