// One conversation, one user, the members of a conversation and its kept detail, each following
// what another client commits.
#include "app/chat/sync/chat_state_rows.h"

#include "tests/app/chat/sync/chat_state_test_support.h"

namespace qv::chat::test {
namespace {

class ChatRowsTest : public ChatStateTest {
 protected:
  void storeUser(const std::string& id, const std::string& name) {
    write("INSERT INTO users (id, name) VALUES (?, ?)", {id, name});
  }
  // Nothing requires the user row to exist first, and the members test relies on that.
  void storeMember(const std::string& conversation, const std::string& user, std::int64_t role) {
    write("INSERT INTO members (conversation_id, user_id, role) VALUES (?, ?, ?)", {conversation, user, role});
  }
  // Joins name and role, as in "An/0", so one comparison checks content and order. A user without
  // a name gives an empty first part.
  static std::vector<std::string> memberNames(const MemberList& members) {
    std::vector<std::string> names;
    for (const auto& [user, role] : members) names.push_back(user.name.value_or("") + "/" + std::to_string(role));
    return names;
  }
};

TEST_F(ChatRowsTest, AConversationRowFollowsItsWritesAndItsRemoval) {
  const auto& byId = conversationByIdProvider("c1");
  // The provider for an id is one lasting object, compared here by address, so keeping a reference
  // to it is fine.
  EXPECT_EQ(&byId, &conversationByIdProvider("c1"));
  write("INSERT INTO conversations (id, type) VALUES ('c2', 0)", {});
  ASSERT_TRUE(waitFor(conversationByIdProvider("c2"), [](const auto& row) { return row.has_value(); }));
  EXPECT_EQ(scope().read(byId), std::nullopt) << "not stored";

  write("INSERT INTO conversations (id, type, title) VALUES ('c1', 1, 'Nhóm bán hàng')", {});
  ASSERT_TRUE(waitFor(byId, [](const auto& row) { return row && row->title == "Nhóm bán hàng"; }));
  EXPECT_EQ(scope().read(byId)->type, store::ConversationType::group);
  write("UPDATE conversations SET title = 'Nhóm kho' WHERE id = 'c1'", {});
  ASSERT_TRUE(waitFor(byId, [](const auto& row) { return row && row->title == "Nhóm kho"; }));
  // A removed row reads as an empty optional, just like one that was never stored, so a reader
  // cannot tell the two apart.
  write("DELETE FROM conversations WHERE id = 'c1'", {});
  EXPECT_TRUE(waitFor(byId, [](const auto& row) { return !row.has_value(); }));
}

TEST_F(ChatRowsTest, AUserRowFollowsItsWrites) {
  const auto& user = userByIdProvider("u1");
  // Another user's row is written and seen first, to show that it does not leak into the holder
  // for u1.
  storeUser("u2", "Bình");
  ASSERT_TRUE(waitFor(userByIdProvider("u2"), [](const auto& row) { return row && row->name == "Bình"; }));
  EXPECT_EQ(scope().read(user), std::nullopt);
  storeUser("u1", "An");
  ASSERT_TRUE(waitFor(user, [](const auto& row) { return row && row->name == "An"; }));
  write("UPDATE users SET name = 'An Nguyễn' WHERE id = 'u1'", {});
  EXPECT_TRUE(waitFor(user, [](const auto& row) { return row && row->name == "An Nguyễn"; }));
}

// Tiles of a long list listen to a row each; once they are gone (scrolled away), a commit runs
// no query for them, and a tile that comes back shows its last row at once and follows again.
TEST_F(ChatRowsTest, RowsThatNothingListensToRunNoQueryAtACommit) {
  constexpr int kTiles = 30;
  for (int i = 0; i < kTiles; ++i) {
    write("INSERT INTO conversations (id, type, title) VALUES (?, 0, 'c')", {"c" + std::to_string(i)});
    storeUser("u" + std::to_string(i), "An");
  }
  const db::DbConnector port = databaseWorker_->connectPort();
  // The queries that commits to both tables run, counted once the worker has run them all: a
  // read queued after the commits is answered only after their watches ran.
  auto queriesOfACommit = [&] {
    // The counter only grows, so the runs caused by the two updates are the difference between two
    // readings.
    const std::uint64_t before = port.watchRuns();
    // Appending a dot changes every row, so no tile's row is left untouched. It also leaves a mark
    // on each title that the end of the test reads back.
    write("UPDATE conversations SET title = title || '.'", {});
    write("UPDATE users SET name = name || '.'", {});
    bool answered = false;
    writer_->client().query("SELECT 1", {}, [&](db::DbOutcome<db::DbRows>) { answered = true; });
    EXPECT_TRUE(pumpUntil([&] { return answered; }, nullptr, kWaitGuardSeconds));
    return port.watchRuns() - before;
  };
  // The baseline with no tile listening. Later counts are compared with it and not with zero.
  const std::uint64_t unwatched = queriesOfACommit();

  std::vector<Subscription> tiles;
  for (int i = 0; i < kTiles; ++i) {
    tiles.push_back(scope().listenAny(conversationByIdProvider("c" + std::to_string(i)), [] {}));
    tiles.push_back(scope().listenAny(userByIdProvider("u" + std::to_string(i)), [] {}));
  }
  // This is the row listened to last. Waiting for its first value keeps the initial loads from
  // mixing with the count that follows.
  ASSERT_TRUE(waitFor(userByIdProvider("u" + std::to_string(kTiles - 1)), [](const auto& row) { return row.has_value(); }));
  // The 60 tiles add 60 runs and not 120, because a commit to one table reruns only the 30 queries
  // that read it.
  EXPECT_EQ(queriesOfACommit(), unwatched + 2 * kTiles);

  tiles.clear();
  // Work still pending in the main context runs first, so nothing left over from the dropped
  // subscriptions falls into the next count.
  qv::test::drainContext();
  EXPECT_EQ(queriesOfACommit(), unwatched);

  const auto& back = conversationByIdProvider("c0");
  auto tile = scope().listenAny(back, [] {});
  // The title started as "c", and the first two counts each added a dot. The third count made it
  // "c..." in the database, but no tile was listening then, so the holder still has the value from
  // the second. The read comes before the context runs again, which is why the older title is
  // seen.
  EXPECT_EQ(scope().read(back)->title, "c..") << "the last row it had";
  write("UPDATE conversations SET title = 'Kho' WHERE id = 'c0'", {});
  EXPECT_TRUE(waitFor(back, [](const auto& row) { return row && row->title == "Kho"; }));
}

// Higher roles come first, and equal roles are ordered by name. "ghost" has the highest role, 5,
// and would lead the list if members without a user row were included. The role u1 has in c2 does
// not affect its entry in c1.
TEST_F(ChatRowsTest, MembersWithAUserRowComeByRoleThenName) {
  storeUser("u1", "Cường");
  storeUser("u2", "An");
  storeUser("u3", "Bảo");
  storeMember("c1", "u1", 0);
  storeMember("c1", "u2", 0);
  storeMember("c1", "u3", 2);
  storeMember("c1", "ghost", 5);  // no user row
  storeMember("c2", "u1", 1);
  const auto& members = conversationMembersProvider("c1");
  ASSERT_TRUE(waitFor(members, [](const MemberList& list) { return list.size() == 3; }));
  EXPECT_EQ(memberNames(scope().read(members)), (std::vector<std::string>{"Bảo/2", "An/0", "Cường/0"}));

  // The member is stored before its user, so it can appear only after the second write. The list
  // must therefore follow the users table as well as the members table.
  storeMember("c1", "u4", 1);
  storeUser("u4", "Dũng");
  EXPECT_TRUE(waitFor(members, [](const MemberList& list) {
    return memberNames(list) == std::vector<std::string>{"Bảo/2", "Dũng/1", "An/0", "Cường/0"};
  }));
}

TEST_F(ChatRowsTest, TheKeptDetailIsAnObjectOrNull) {
  const std::string key = store::conversationDetailKey("c1");
  // The literal key is checked because another test writes a row under this form without calling
  // the function.
  EXPECT_EQ(key, "conv.detail.c1");
  std::vector<Json> seen;
  auto api = scope().read(session::apiClientProvider);
  db::DbWatch watch = api->watchConversationDetail("c1", [&](Json detail) { seen.push_back(std::move(detail)); });
  ASSERT_TRUE(pumpUntil([&] { return seen.size() == 1; }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(seen.back(), Json(nullptr)) << "missing";

  const struct {
    const char* stored;
    Json shown;
  } cases[] = {
      {R"({"customer_info": {"phone": "0901"}})", Json{{"customer_info", {{"phone", "0901"}}}}},
      {"[1, 2]", Json(nullptr)},
      {"not json {", Json(nullptr)},
      {R"({"metadata": {}})", Json{{"metadata", Json::object()}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Two neighbouring cases, the array and the broken JSON, both give null, so the value alone
    // would not show that the second was handled. The test waits for one more result, which the
    // watch delivers even when the value is unchanged.
    const std::size_t before = seen.size();
    // Each case writes the same key, so the row is replaced and a plain insert is not enough.
    write("INSERT OR REPLACE INTO settings (setting_key, setting_value) VALUES (?, ?)", {key, c.stored});
    ASSERT_TRUE(pumpUntil([&] { return seen.size() > before; }, nullptr, kWaitGuardSeconds));
    EXPECT_EQ(seen.back(), c.shown);
  }
}

TEST_F(ChatRowsTest, TheDetailHolderAsksTheWorkerOnceAndFollowsTheKeptDetail) {
  const auto& detail = conversationDetailProvider("c9");
  // The first read returns null without waiting and also sends the request that is checked below.
  EXPECT_EQ(scope().read(detail), Json(nullptr));
  ASSERT_TRUE(qv::test::pollUntil([&] { return !received_->copy().empty(); }, nullptr, kWaitGuardSeconds));
  // The test stores the detail itself, in place of the worker. The holder takes its value from
  // this row.
  write("INSERT INTO settings (setting_key, setting_value) VALUES ('conv.detail.c9', '{\"name\": \"Khách 01\"}')", {});
  ASSERT_TRUE(waitFor(detail, [](const Json& value) { return value == Json{{"name", "Khách 01"}}; }));

  const auto sent = received_->copy();
  // waitFor has read the holder repeatedly by now, and still only one request was sent.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].request.kind, "conversation_detail");
  EXPECT_EQ(sent[0].request.fields, (Json{{"conversationId", "c9"}}));
  EXPECT_NE(sent[0].requestId, server::kOneWay) << "a call: the worker replies with the detail";
}

}  // namespace
}  // namespace qv::chat::test
