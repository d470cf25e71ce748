// The unread total and the pinned conversations against the account's real encrypted database:
// which rows count, the order and the limit, and a new value after each change of the table.
#include "tests/app/shell/shell_test_support.h"

#include "app/store/store_daos.h"

namespace qv::shell {
namespace {

// Upper limit in seconds for each wait on the database worker; a wait ends as soon as its
// condition holds.
constexpr int kGuard = shell::test::kWaitGuardSeconds;

using server::test::SharedManualClock;

// The fixed present of the manual clock, so the mute times below can lie exactly at it or one step
// before it.
constexpr std::int64_t kNow = 1'800'000'000'000;

// One row to insert; an empty optional is written as NULL, which stands for never muted, hidden,
// written to or pinned.
struct Conversation {
  std::string id;
  std::int64_t unread = 0;
  std::optional<std::int64_t> mutedUntil = std::nullopt;
  std::optional<std::int64_t> hiddenAt = std::nullopt;
  std::optional<std::int64_t> lastMsgAt = std::nullopt;
  std::optional<std::int64_t> pinnedAt = std::nullopt;
};

// Rows go in through plain SQL, and the holders are read through the account scope as the
// navigation does. The worker answers later, so writes wait for their callback and reads are
// polled until the expected value appears.
class NavCountsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fixture_.openSession()); }

  void execute(const std::string& sql, db::DbArgs args) {
    std::optional<std::string> error;
    // The error stays empty until the answer comes, then holds "" for success or the message. The
    // last argument names the table written, so that queries watching it run again.
    fixture_.database().client().execute(
        sql, std::move(args), [&](db::DbOutcome<db::DbChange> outcome) { error = outcome.ok() ? "" : outcome.error(); },
        {"conversations"});
    ASSERT_TRUE(qv::test::pumpUntil([&] { return error.has_value(); }, nullptr, kGuard));
    ASSERT_EQ(*error, "");
  }

  void insert(const std::vector<Conversation>& rows) {
    for (const auto& c : rows) {
      // Each row is a statement of its own, so a listener may see totals in between; shows waits
      // past them.
      execute("INSERT INTO conversations (id, type, unread_count, muted_until, hidden_at, last_msg_at, pinned_at) "
              "VALUES (?, 0, ?, ?, ?, ?, ?)",
              {c.id, c.unread, db::nullableInt(c.mutedUntil), db::nullableInt(c.hiddenAt), db::nullableInt(c.lastMsgAt),
               db::nullableInt(c.pinnedAt)});
    }
  }

  // Listens (as the rail does) and waits until the holder shows expected.
  template <class T>
  bool shows(const Holder<T>& holder, const T& expected) {
    // One lasting subscription for each holder, told apart by address, keeps it following the
    // table between calls instead of adding a listener every time.
    if (!listening_.count(&holder)) {
      listening_.insert(&holder);
      subscriptions_.push_back(fixture_.scope->listen(holder, [](const T&) {}));
    }
    return qv::test::pumpUntil([&] { return fixture_.scope->read(holder) == expected; }, nullptr, kGuard);
  }

  // The order of these members matters: the clock is in place before the session opens, and on
  // destruction the subscriptions end before the fixture with its scope goes.
  SharedManualClock clock_{kNow};
  ScopedClock scoped_{clock_};
  shell::test::ShellFixture fixture_;
  std::set<const HolderBase*> listening_;
  std::vector<Subscription> subscriptions_;
};

TEST_F(NavCountsTest, UnreadTotalLeavesOutMutedAndHiddenConversations) {
  EXPECT_EQ(fixture_.scope->read(unreadTotalProvider), 0) << "0 until the first result";
  // Rows that must not count carry 1000, so a single one let in is plain from the total. A mute
  // ending exactly now still holds. A hidden conversation counts again only if its last message is
  // later than the hiding; an equal time or no message keeps it out.
  insert({
      {"plain", 1},
      {"muted-before-now", 2, kNow - 1},
      {"muted-until-now", 1000, kNow},
      {"muted-forever", 1000, std::numeric_limits<std::int64_t>::max()},
      {"hidden-then-new-message", 4, {}, 100, 200},
      {"hidden-after-last-message", 1000, {}, 200, 100},
      {"hidden-at-last-message", 1000, {}, 200, 200},
      {"hidden-without-messages", 1000, {}, 5, {}},
      {"no-unread", 0},
  });
  // The counted rows are 1, 2 and 4, so a wrong total also tells which of them is missing.
  EXPECT_TRUE(shows(unreadTotalProvider, 1 + 2 + 4));
}

TEST_F(NavCountsTest, UnreadTotalFollowsEveryChangeOfTheTable) {
  // Starts the listening before any row exists, so each later value has to come from a change and
  // not from a first query.
  EXPECT_TRUE(shows(unreadTotalProvider, 0));
  insert({{"a", 3}, {"b", 5}});
  EXPECT_TRUE(shows(unreadTotalProvider, 8));
  execute("UPDATE conversations SET unread_count = 0 WHERE id = ?", {std::string("a")});
  EXPECT_TRUE(shows(unreadTotalProvider, 5));

  std::optional<store::Count> muted;
  // The mute goes through the DAO, not plain SQL, so its own notice of the change is covered as
  // well; b's 5 leaves the total.
  fixture_.database().conversationsDao().setMuted("b", true, [&](db::DbOutcome<store::Count> n) { muted = n.value(); });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return muted.has_value(); }, nullptr, kGuard));
  EXPECT_TRUE(shows(unreadTotalProvider, 0));
}

TEST_F(NavCountsTest, PinnedConversationsMostRecentFirstAtMostNine) {
  EXPECT_TRUE(fixture_.scope->read(pinnedConversationsProvider).empty());
  std::vector<Conversation> rows;
  // Pinned at 1001 to 1011, two more than the limit, so p2 and p1 are cut off and the highest time
  // comes first.
  for (int i = 1; i <= 11; ++i) rows.push_back({"p" + std::to_string(i), 0, {}, {}, {}, 1000 + i});
  rows.push_back({"not-pinned", 3});
  insert(rows);
  EXPECT_TRUE(shows(pinnedConversationsProvider,
                    std::vector<std::string>{"p11", "p10", "p9", "p8", "p7", "p6", "p5", "p4", "p3"}));

  // Pinning now puts it first; unpinning drops it and lets the next one in.
  std::optional<store::Count> changed;
  // Pinned at the present, far later than 1011, so it takes the first place and pushes p3 out of
  // the nine.
  fixture_.database().conversationsDao().setPinned("not-pinned", true,
                                                   [&](db::DbOutcome<store::Count> n) { changed = n.value(); });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return changed.has_value(); }, nullptr, kGuard));
  EXPECT_TRUE(shows(pinnedConversationsProvider,
                    std::vector<std::string>{"not-pinned", "p11", "p10", "p9", "p8", "p7", "p6", "p5", "p4"}));
  // Two leave at once, so two move up from below the limit: p3 returns and p2 appears for the
  // first time.
  execute("UPDATE conversations SET pinned_at = NULL WHERE id IN ('not-pinned', 'p11')", {});
  EXPECT_TRUE(shows(pinnedConversationsProvider,
                    std::vector<std::string>{"p10", "p9", "p8", "p7", "p6", "p5", "p4", "p3", "p2"}));
}

}  // namespace
}  // namespace qv::shell
