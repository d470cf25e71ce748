// The conversation list: its order, its tab, its label and filter sets, hidden conversations,
// and that it follows what another client commits.
#include "app/chat/sync/chat_state_list.h"

#include "tests/app/chat/sync/chat_state_test_support.h"

namespace qv::chat::test {
namespace {

using core::ConversationFilter;
using store::OptInt;
using store::OptText;

// One row to insert, with defaults so that a test names just the columns it cares about.
// Designated initializers must follow declaration order, so moving a field breaks the tests that
// name it beside its neighbours.
struct Conversation {
  std::string id = "";
  int type = 0;  // direct 0, group 1, business 2
  OptInt lastMsgAt = std::nullopt;
  OptInt pinnedAt = std::nullopt;
  std::int64_t unread = 0;
  OptInt hiddenAt = std::nullopt;
  // Holds the raw JSON text of an array of names, as the column stores it, not a parsed list.
  OptText labels = std::nullopt;
  OptText channelId = std::nullopt;
  OptText channelType = std::nullopt;
  OptText inboxKind = std::nullopt;
};

class ConversationListTest : public ChatStateTest {
 protected:
  // The ten arguments are bound by position and must stay in the order of the column list. An
  // empty optional is stored as NULL, which several filters tell apart from a value. The call
  // returns once the row is committed.
  void store(const Conversation& c) {
    write(
        "INSERT INTO conversations (id, type, last_msg_at, pinned_at, unread_count, hidden_at, labels, channel_id, "
        "channel_type, inbox_kind) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {c.id, std::int64_t{c.type}, db::nullableInt(c.lastMsgAt), db::nullableInt(c.pinnedAt), c.unread,
         db::nullableInt(c.hiddenAt), db::nullableText(c.labels), db::nullableText(c.channelId),
         db::nullableText(c.channelType), db::nullableText(c.inboxKind)});
  }
  void storeAll(const std::vector<Conversation>& conversations) {
    for (const auto& c : conversations) store(c);
  }
  // Sets the tab, the label and the four sets at once.
  void choose(ConversationFilter tab, std::optional<std::string> label = std::nullopt, FilterSet kinds = {},
              FilterSet threadTypes = {}, FilterSet channels = {}, FilterSet labels = {}) {
    // Every choice is written, defaults included, so nothing picked by an earlier case of a loop
    // stays active in the next one.
    scope().set(conversationFilterProvider, tab);
    scope().set(selectedLabelProvider, std::move(label));
    scope().set(kindFilterProvider, std::move(kinds));
    scope().set(threadTypeFilterProvider, std::move(threadTypes));
    scope().set(channelFilterProvider, std::move(channels));
    scope().set(labelFilterProvider, std::move(labels));
  }
};

TEST_F(ConversationListTest, PinnedComeFirstThenTheNewestAndTheListFollowsCommits) {
  // This read has to come before storeAll, whose waits run the main context and could let a first
  // result in. The empty optional means "not loaded yet", which differs from a loaded list with no
  // rows.
  EXPECT_EQ(scope().read(conversationListProvider), std::nullopt) << "nothing before the first result";
  // Pinned rows are ordered by pin time, latest first, not by message time: "pinned-late" (pinned
  // at 20, message at 20) stands before "pinned-early" (pinned at 10, message at 50). "silent" has
  // no message time and goes to the end.
  storeAll({{.id = "old", .lastMsgAt = 100},
            {.id = "silent"},
            {.id = "new", .lastMsgAt = 300},
            {.id = "pinned-early", .lastMsgAt = 50, .pinnedAt = 10},
            {.id = "pinned-late", .lastMsgAt = 20, .pinnedAt = 20}});
  ASSERT_TRUE(waitForList({"pinned-late", "pinned-early", "new", "old", "silent"}));

  store({.id = "newest", .lastMsgAt = 400});
  ASSERT_TRUE(waitForList({"pinned-late", "pinned-early", "newest", "new", "old", "silent"}));
  // Moving "old" from 100 to 500 lifts it over "newest" at 400 but not over the pinned rows.
  write("UPDATE conversations SET last_msg_at = 500 WHERE id = 'old'", {});
  ASSERT_TRUE(waitForList({"pinned-late", "pinned-early", "old", "newest", "new", "silent"}));
  write("DELETE FROM conversations WHERE id LIKE 'pinned%'", {});
  EXPECT_TRUE(waitForList({"old", "newest", "new", "silent"}));
}

// A tab narrows the rows without changing their order. Under the groups tab "group-pinned" still
// precedes "group", although its message time is 20 against 40.
TEST_F(ConversationListTest, TabsChooseUnreadGroupsCustomersOrPinned) {
  storeAll({{.id = "direct", .type = 0, .lastMsgAt = 50, .unread = 2},
            {.id = "group", .type = 1, .lastMsgAt = 40},
            {.id = "shop", .type = 2, .lastMsgAt = 30, .unread = 1},
            {.id = "shop-pinned", .type = 2, .lastMsgAt = 10, .pinnedAt = 5},
            {.id = "group-pinned", .type = 1, .lastMsgAt = 20, .pinnedAt = 7}});
  const struct {
    ConversationFilter tab;
    std::vector<std::string> shown;
  } cases[] = {
      {ConversationFilter::all, {"group-pinned", "shop-pinned", "direct", "group", "shop"}},
      {ConversationFilter::unread, {"direct", "shop"}},
      {ConversationFilter::groups, {"group-pinned", "group"}},
      {ConversationFilter::customers, {"shop-pinned", "shop"}},
      {ConversationFilter::pinned, {"group-pinned", "shop-pinned"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::enumName(c.tab));
    choose(c.tab);
    // The list may still show the previous tab's rows here, so the check waits for the expected
    // ids instead of reading once. A failure is not fatal, and the remaining tabs still run.
    EXPECT_TRUE(waitForList(c.shown));
  }
}

// Each set admits a row that matches one of its entries, an empty set admits every row, and a row
// must pass all sets. Kind "group" with thread type "individual" therefore shows nothing:
// "zalo-group" passes only the first and "zalo-one" only the second.
TEST_F(ConversationListTest, FilterSetsJoinWithAndAcrossAndOrInside) {
  // The rows without an inbox kind carry the edge cases. "plain-direct" counts as personal, but
  // "plain-group" does not match the kind "group". "zalo-unknown" matches neither thread type
  // alone, yet appears when both are chosen. "shop-fb" stays out even then, so choosing both is
  // not the same as choosing none.
  storeAll({{.id = "personal", .lastMsgAt = 90, .inboxKind = "personal"},
            {.id = "employee", .lastMsgAt = 80, .inboxKind = "employee"},
            {.id = "plain-direct", .type = 0, .lastMsgAt = 70},
            {.id = "plain-group", .type = 1, .lastMsgAt = 65},
            {.id = "zalo-group", .type = 2, .lastMsgAt = 60, .channelId = "z1", .channelType = "person_zalo",
             .inboxKind = "group"},
            {.id = "zalo-one", .type = 2, .lastMsgAt = 50, .channelId = "z1", .channelType = "person_zalo",
             .inboxKind = "individual"},
            {.id = "zalo-unknown", .type = 2, .lastMsgAt = 40, .channelId = "z1", .channelType = "person_zalo"},
            {.id = "shop-fb", .type = 2, .lastMsgAt = 30, .channelId = "fb1", .channelType = "facebook",
             .inboxKind = "customer"},
            {.id = "pinned-shop", .type = 2, .lastMsgAt = 20, .pinnedAt = 1, .channelId = "fb2",
             .inboxKind = "customer"}});
  const struct {
    const char* name;
    // "__internal__" is a reserved entry of the channel set that stands for rows without a channel
    // id. "pinned-shop" has an id but no channel type, and so is not internal.
    FilterSet kinds, threadTypes, channels;
    std::vector<std::string> shown;
  } cases[] = {
      {"personal kinds", {"personal"}, {}, {}, {"personal", "employee", "plain-direct"}},
      {"pinned kind or another kind", {"pinned", "group"}, {}, {}, {"pinned-shop", "zalo-group"}},
      {"individual threads", {}, {"individual"}, {}, {"zalo-one"}},
      {"group threads", {}, {"group"}, {}, {"zalo-group"}},
      {"both thread types", {}, {"group", "individual"}, {}, {"zalo-group", "zalo-one", "zalo-unknown"}},
      {"internal only", {}, {}, {"__internal__"}, {"personal", "employee", "plain-direct", "plain-group"}},
      {"internal or one channel",
       {},
       {},
       {"__internal__", "fb1"},
       {"personal", "employee", "plain-direct", "plain-group", "shop-fb"}},
      {"two channels", {}, {}, {"fb1", "fb2"}, {"pinned-shop", "shop-fb"}},
      {"kind and channel", {"customer"}, {}, {"fb1"}, {"shop-fb"}},
      {"kind and thread type", {"group"}, {"individual"}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The tab and both label choices stay neutral, which leaves the three sets as the only cause
    // of a missing row.
    choose(ConversationFilter::all, std::nullopt, c.kinds, c.threadTypes, c.channels);
    EXPECT_TRUE(waitForList(c.shown));
  }
}

// "50x" and "axb" are there to catch a label used as an unescaped LIKE pattern: "50%" would also
// match the first and "a_b" the second. "VIP vàng" catches a match on part of a name.
TEST_F(ConversationListTest, LabelsMatchWholeNamesAndWildcardsOnlyThemselves) {
  // Raw string literals keep the JSON escapes, so the column for "quoted" really contains a
  // backslash before each inner quote, and the one for "slash" contains two backslashes.
  storeAll({{.id = "vip", .lastMsgAt = 90, .labels = R"(["VIP","Mới"])"},
            {.id = "vip-gold", .lastMsgAt = 80, .labels = R"(["VIP vàng"])"},
            {.id = "percent", .lastMsgAt = 70, .labels = R"(["50%"])"},
            {.id = "fifty-x", .lastMsgAt = 65, .labels = R"(["50x"])"},
            {.id = "under", .lastMsgAt = 60, .labels = R"(["a_b"])"},
            {.id = "axb", .lastMsgAt = 55, .labels = R"(["axb"])"},
            {.id = "quoted", .lastMsgAt = 50, .labels = R"(["say \"hi\""])"},
            {.id = "slash", .lastMsgAt = 45, .labels = R"(["a\\b"])"},
            {.id = "none", .lastMsgAt = 40}});
  const struct {
    const char* name;
    // The selected label is compared in the form given, so say "hi" does not find the stored text,
    // where the quotes are escaped. An entry of the set is turned into its JSON form first and
    // does find it. With both given, a row must satisfy both.
    std::optional<std::string> selected;
    FilterSet labels;
    std::vector<std::string> shown;
  } cases[] = {
      {"selected label, not a longer one", "VIP", {}, {"vip"}},
      {"selected label with a percent sign", "50%", {}, {"percent"}},
      {"selected label with an underscore", "a_b", {}, {"under"}},
      {"a lone percent sign is no wildcard", "%", {}, {}},
      {"selected label is matched as written", "say \"hi\"", {}, {}},
      {"set of labels, any of them", std::nullopt, {"Mới", "VIP vàng"}, {"vip", "vip-gold"}},
      {"set label with a percent sign", std::nullopt, {"50%"}, {"percent"}},
      {"set label with an underscore", std::nullopt, {"a_b"}, {"under"}},
      {"set label with quotes, in its JSON form", std::nullopt, {"say \"hi\""}, {"quoted"}},
      {"set label with a backslash, in its JSON form", std::nullopt, {"a\\b"}, {"slash"}},
      {"selected label and set together", "VIP", {"50%"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    choose(ConversationFilter::all, c.selected, {}, {}, {}, c.labels);
    EXPECT_TRUE(waitForList(c.shown));
  }
}

// A row stays hidden while its last message time is not greater than its hide time. With a hide
// time of 100, a message at 100 keeps it hidden and one at 101 brings it back.
TEST_F(ConversationListTest, AHiddenConversationReturnsOnlyWithANewerMessage) {
  storeAll({{.id = "shown", .lastMsgAt = 10}, {.id = "hidden", .lastMsgAt = 100, .hiddenAt = 100}});
  ASSERT_TRUE(waitForList({"shown"}));
  // The unread count rises as well, which shows that unread messages alone do not bring the row
  // back.
  write("UPDATE conversations SET last_msg_at = 100, unread_count = 1 WHERE id = 'hidden'", {});
  write("UPDATE conversations SET last_msg_at = 11 WHERE id = 'shown'", {});
  ASSERT_TRUE(waitForList({"shown"})) << "a message at exactly the hide time keeps it hidden";
  // The returned row takes its ordinary place by time, 101 before 11, hence the top.
  write("UPDATE conversations SET last_msg_at = 101 WHERE id = 'hidden'", {});
  EXPECT_TRUE(waitForList({"hidden", "shown"}));
}

TEST_F(ConversationListTest, EachAccountScopeKeepsItsOwnChoices) {
  storeAll({{.id = "direct", .type = 0, .lastMsgAt = 2}, {.id = "group", .type = 1, .lastMsgAt = 1}});
  // Both scopes read the same database, so a difference between their lists can come only from the
  // choices each one holds.
  std::unique_ptr<Scope> other = makeAccountScope();
  scope().set(conversationFilterProvider, ConversationFilter::groups);
  scope().set(kindFilterProvider, FilterSet{"personal"});
  EXPECT_EQ(other->read(conversationFilterProvider), ConversationFilter::all);
  EXPECT_TRUE(other->read(kindFilterProvider).empty());
  // waitForList reads the fixture's own scope, so the second scope is polled directly.
  EXPECT_TRUE(pumpUntil(
      [&] { return conversationIdsOf(other->read(conversationListProvider)) == std::vector<std::string>{"direct", "group"}; },
      nullptr, kWaitGuardSeconds));
  // The tab and the set exclude one row each: "direct" is no group, and "group" is not of a
  // personal kind.
  EXPECT_TRUE(waitForList({}));
}

}  // namespace
}  // namespace qv::chat::test
