// The conversation operations and the catalogue refresh against the scripted server and the
// account's encrypted database; the store step stands for the controller's serial store.
#include "app/chat/sync/chat_sync_catalogs.h"
#include "app/chat/sync/chat_sync_operations.h"
#include "tests/app/chat/sync/chat_sync_server_test_support.h"

namespace qv::chat::test {
namespace {

// Runs ChatOperations against a scripted server and a real account database. A test scripts the
// answer, awaits the operation, then checks its result, the rows in the database and the request
// body that was sent. Conversations from answers go through the store callback, which records them
// in stored and then either fails, when storeFails is set, or upserts them and reports once the
// write has finished. Both members last for the whole test, so a test that loops over cases has to
// reset them itself.
class ChatOperationsTest : public ChatSyncServerTest {
 protected:
  ChatOperationsTest() {
    syncApi = std::make_unique<ChatSyncApi>(*api, server.baseUrl(), kSelfId);
    operations = std::make_unique<ChatOperations>(
        *syncApi, *database, [this](store::IncomingConversation conversation, SyncCallback<bool> done) {
          // Recorded before the failure branch, so stored also counts conversations whose write is
          // made to fail.
          stored.push_back(conversation);
          if (storeFails) {
            done(SyncResult<bool>::failed(server::StateFailure{"disk full"}));
            return;
          }
          // The upsert goes by id, so storing c1 again leaves one row. The operation's callback is
          // passed on and runs only when the database has answered, which lets a test read the row
          // as soon as its await returns.
          database->conversationsDao().upsertAll({store::toConversationCompanion(conversation)},
                                                  [done](db::DbOutcome<store::Count> written) {
                                                    done(written.ok() ? SyncResult<bool>::of(true)
                                                                      : SyncResult<bool>::failed(
                                                                            server::StateFailure{written.error()}));
                                                  });
        });
  }

  // Returns void because the ASSERT macros need it. A failed ASSERT leaves this helper only, not
  // the test that called it.
  void addConversation(const std::string& id) {
    store::IncomingConversation conversation;
    conversation.id = id;
    conversation.title = "Nhóm " + id;
    std::optional<db::DbOutcome<store::Count>> done;
    database->conversationsDao().upsertAll({store::toConversationCompanion(conversation)},
                                           [&](db::DbOutcome<store::Count> r) { done.emplace(std::move(r)); });
    // The callback writes to a local through a reference, so the loop has to run until it has
    // fired before this method returns.
    ASSERT_TRUE(pumpUntil([&] { return done.has_value(); }));
    ASSERT_TRUE(done->ok()) << done->error();
  }

  std::vector<std::string> storedIds() {
    std::optional<db::DbOutcome<std::vector<std::string>>> ids;
    database->conversationsDao().allIds([&](db::DbOutcome<std::vector<std::string>> r) { ids.emplace(std::move(r)); });
    EXPECT_TRUE(pumpUntil([&] { return ids.has_value(); }));
    // A failed read gives an empty list, which looks the same as an empty table.
    return ids && ids->ok() ? ids->value() : std::vector<std::string>{};
  }

  // The request body the server saw for the action, without the session's fields.
  Json lastBody(const std::string& action) {
    const auto requests = chatRequests(action);
    // A null value never equals the expected object, so a request that was not sent shows as a
    // failed comparison, and back() is not called on an empty list.
    if (requests.empty()) return nullptr;
    // The latest request counts, as a test may send the same action several times. The action
    // itself stays in the body, so expected bodies must include it.
    Json body = requests.back()["body"];
    body.erase("id");
    body.erase("tokenLoginApp");
    return body;
  }

  // The pointer refers into the given optional, so the result it came from must be kept in a
  // variable while the pointer is used. It is nullptr both for no failure and for a failure of
  // another kind, which is why callers assert on it first.
  static const server::ApiFailure* apiFailureOf(const std::optional<server::Failure>& failure) {
    return failure ? std::get_if<server::ApiFailure>(&*failure) : nullptr;
  }

  // Declared before operations, which is built on it: members are destroyed in reverse order, so
  // operations goes first.
  std::unique_ptr<ChatSyncApi> syncApi;
  std::unique_ptr<ChatOperations> operations;
  std::vector<store::IncomingConversation> stored;
  bool storeFails = false;
};

const Json kSuccess = {{"status", "success"}};

Json successWith(const Json& data) { return {{"status", "success"}, {"data", data}}; }

TEST_F(ChatOperationsTest, LeavingDeletesTheRowOnlyAfterTheServerAgreed) {
  addConversation("c1");
  addConversation("c2");
  server.script(Json::array({chatRule("leave_conversation", 404, {{"message", "Không còn là thành viên"}})}));
  const auto refused = await<bool>([&](auto done) { operations->leaveConversation("c1", done); });
  const auto* failure = apiFailureOf(refused.failure);
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->message, "Không còn là thành viên");
  EXPECT_EQ(failure->status, 404);
  // The refusal left both rows in place; deleting before the answer would have lost c1 here.
  EXPECT_EQ(storedIds().size(), 2u);

  server.script(Json::array({chatRule("leave_conversation", 200, kSuccess)}));
  const auto left = await<bool>([&](auto done) { operations->leaveConversation("c1", done); });
  ASSERT_TRUE(left.ok()) << server::failureDisplayText(*left.failure);
  EXPECT_EQ(storedIds(), std::vector<std::string>{"c2"});
  EXPECT_EQ(lastBody("leave_conversation"), Json({{"action", "leave_conversation"}, {"conversation_id", "c1"}}));
}

TEST_F(ChatOperationsTest, ChangesStoreTheConversationTheServerSendsBack) {
  struct Case {
    const char* name;
    std::function<void(ChatOperations&, SyncCallback<bool>)> start;
    const char* action;
    Json body;
  };
  // The bodies leave out the action, which the loop adds from its own column.
  const Case cases[] = {
      {"rename", [](ChatOperations& o, SyncCallback<bool> done) { o.renameConversation("c1", "Kho mới", done); },
       "update_conversation_info", {{"conversation_id", "c1"}, {"name", "Kho mới"}}},
      {"remove a member", [](ChatOperations& o, SyncCallback<bool> done) { o.removeMember("c1", "u9", done); },
       "remove_conversation_member", {{"conversation_id", "c1"}, {"user_id", "u9"}}},
      {"add members", [](ChatOperations& o, SyncCallback<bool> done) { o.addMembers("c1", {"u8", "u9"}, done); },
       "add_conversation_members", {{"conversation_id", "c1"}, {"user_ids", {"u8", "u9"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json body = c.body;
    body["action"] = c.action;

    // Without a conversation map in the answer nothing changes here.
    stored.clear();
    // The conversation here is the text "c1" and not a map. For these changes that still counts as
    // success, whereas conversationDetail fails on the same data.
    server.script(Json::array({chatRule(c.action, 200, successWith({{"conversation", "c1"}}))}));
    const auto plain = await<bool>([&](auto done) { c.start(*operations, done); });
    ASSERT_TRUE(plain.ok()) << server::failureDisplayText(*plain.failure);
    EXPECT_TRUE(stored.empty());
    EXPECT_EQ(lastBody(c.action), body);

    // With one it is normalised without settings and stored before the result.
    server.script(Json::array(
        {chatRule(c.action, 200, successWith({{"conversation", {{"id", "c1"}, {"settings", {{"is_pinned", true}}}}}}))}));
    const auto changed = await<bool>([&](auto done) { c.start(*operations, done); });
    ASSERT_TRUE(changed.ok()) << server::failureDisplayText(*changed.failure);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, "c1");
    // The answer does carry is_pinned, but hasSettings must stay false so that the stored
    // conversation does not claim to know the settings.
    EXPECT_FALSE(stored[0].hasSettings);
    // Still one row in the later cases, because each of them upserts the same c1.
    EXPECT_EQ(storedIds(), std::vector<std::string>{"c1"});

    // A failed store fails the request although the server changed.
    storeFails = true;
    server.script(Json::array({chatRule(c.action, 200, successWith({{"conversation", {{"id", "c1"}}}}))}));
    const auto failed = await<bool>([&](auto done) { c.start(*operations, done); });
    EXPECT_FALSE(failed.ok());
    // Reset for the next case, whose store has to succeed again.
    storeFails = false;
  }
  // The changes rely on the conversation in the answer and do not fetch the list again.
  EXPECT_TRUE(chatRequests("get_conversations").empty());
}

// Unlike a rename or a member change, creating has to return an id, so an answer without a
// readable conversation is a failure even with status success.
TEST_F(ChatOperationsTest, NewConversationsNeedTheirMapAndGiveTheirId) {
  struct Case {
    const char* name;
    std::function<void(ChatOperations&, SyncCallback<std::string>)> start;
    const char* action;
    Json body;
  };
  const Case cases[] = {
      {"direct", [](ChatOperations& o, SyncCallback<std::string> done) { o.createDirect("u9", done); },
       "create_direct_conversation", {{"target_user_id", "u9"}}},
      {"group",
       [](ChatOperations& o, SyncCallback<std::string> done) { o.createGroup("Kho", {"u8", "u9"}, done); },
       "create_conversation", {{"participant_ids", {"u8", "u9"}}, {"name", "Kho"}, {"conversation_type", "group"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json body = c.body;
    body["action"] = c.action;
    server.script(Json::array({chatRule(c.action, 200, successWith({{"conversation", {{"id", "n1"}}}}))}));
    const auto created = await<std::string>([&](auto done) { c.start(*operations, done); });
    ASSERT_TRUE(created.ok()) << server::failureDisplayText(*created.failure);
    EXPECT_EQ(*created.value, "n1");
    EXPECT_EQ(lastBody(c.action), body);
    // Both cases answer with n1, so the second one updates the row of the first and the list keeps
    // a single id.
    EXPECT_EQ(storedIds(), std::vector<std::string>{"n1"});

    // Without the map, or with one that cannot be read, the answer is invalid.
    for (const Json& data : {Json{{"ok", true}}, Json{{"conversation", {{"name", "Không id"}}}}}) {
      server.script(Json::array({chatRule(c.action, 200, successWith(data))}));
      const auto without = await<std::string>([&](auto done) { c.start(*operations, done); });
      const auto* failure = apiFailureOf(without.failure);
      ASSERT_NE(failure, nullptr) << data.dump();
      EXPECT_EQ(failure->message, "Phản hồi không hợp lệ từ máy chủ");
    }
  }
}

// The same JSON is expected as the result and as the saved setting. With a conversation map only
// that map counts, so the "extra" beside it is dropped; with null the whole data is used, the null
// key included.
TEST_F(ChatOperationsTest, TheDetailIsKeptStoredWithItsSettingsAndGivenBack) {
  struct Case {
    const char* name;
    Json data;
    Json detail;
  };
  const Json inner = {{"id", "c1"}, {"name", "Kho"}, {"settings", {{"is_pinned", true}}}};
  const Case cases[] = {
      {"the conversation map", {{"conversation", inner}, {"extra", 1}}, inner},
      {"the data itself when conversation is null", {{"conversation", nullptr}, {"id", "c1"}, {"settings", Json::object()}},
       {{"conversation", nullptr}, {"id", "c1"}, {"settings", Json::object()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stored.clear();
    server.script(Json::array({chatRule("get_conversation_detail", 200, successWith(c.data))}));
    const auto detail = await<Json>([&](auto done) { operations->conversationDetail("c1", done); });
    ASSERT_TRUE(detail.ok()) << server::failureDisplayText(*detail.failure);
    EXPECT_EQ(*detail.value, c.detail);
    // A missing setting falls back to the text "null", which parses to a null value and fails the
    // comparison without throwing.
    EXPECT_EQ(Json::parse(setting("conv.detail.c1").value_or("null")), c.detail);
    ASSERT_EQ(stored.size(), 1u);
    // True for the empty settings object as well: it is the presence of settings that counts, not
    // their content.
    EXPECT_TRUE(stored[0].hasSettings);
    EXPECT_EQ(lastBody("get_conversation_detail"),
              Json({{"action", "get_conversation_detail"}, {"conversation_id", "c1"}}));
  }

  // A conversation of another kind fails and keeps the saved detail.
  server.script(Json::array({chatRule("get_conversation_detail", 200, successWith({{"conversation", "c1"}}))}));
  const auto bad = await<Json>([&](auto done) { operations->conversationDetail("c1", done); });
  EXPECT_FALSE(bad.ok());
  // The second case overwrote the detail of the first, so its JSON is what the failed request has
  // to leave behind.
  EXPECT_EQ(Json::parse(setting("conv.detail.c1").value_or("null")), cases[1].detail);
}

TEST_F(ChatOperationsTest, CataloguesAreWrittenInTheirShapes) {
  // Each list mixes usable entries with ones to drop: a tag with a blank name, a bare "x", and
  // channels or kinds without an id. The rest are brought to text, so the colour 16711680 and the
  // id 12 become strings and a missing colour or channel type becomes "". A channel prefers
  // display_name to name, and a kind without a label shows its id.
  const Json data = Json::parse(R"({
    "tags": [{"name": "  VIP ", "color": 16711680}, {"name": "   ", "color": "#000"}, "x", {"name": "Mới"}],
    "channels": [{"id": 12, "name": "Trang", "display_name": "Trang chính"}, {"id": "z1", "name": "Zalo",
                  "channel_type": "zalo"}, {"name": "không id"}],
    "inbox_kinds": [{"id": "customer"}, {"id": 2, "label": "Nội bộ"}, {"label": "không id"}],
    "thread_types": [{"id": "group", "label": "Nhóm"}]})");
  server.script(Json::array({chatRule("get_conversation_filters_meta", 200, successWith(data))}));
  ASSERT_TRUE((await<bool>([&](auto done) { operations->refreshCatalogs(done); }).ok()));
  // Compared as exact text, so the order of the keys matters as well as their values.
  EXPECT_EQ(setting("tags.catalog"), R"([{"name":"VIP","color":"16711680"},{"name":"Mới","color":""}])");
  EXPECT_EQ(setting("channels.catalog"),
            R"([{"id":"12","name":"Trang chính","type":""},{"id":"z1","name":"Zalo","type":"zalo"}])");
  EXPECT_EQ(setting("inbox_kinds.catalog"), R"([{"id":"customer","label":"customer"},{"id":"2","label":"Nội bộ"}])");
  EXPECT_EQ(setting("thread_types.catalog"), R"([{"id":"group","label":"Nhóm"}])");
  EXPECT_EQ(lastBody("get_conversation_filters_meta"), Json({{"action", "get_conversation_filters_meta"}}));

  // Empty option lists keep the old catalogues; empty tags and channels are written empty.
  server.script(Json::array({chatRule("get_conversation_filters_meta", 200,
                                      successWith({{"tags", Json::array()}, {"inbox_kinds", Json::array()}}))}));
  ASSERT_TRUE((await<bool>([&](auto done) { operations->refreshCatalogs(done); }).ok()));
  EXPECT_EQ(setting("tags.catalog"), "[]");
  // The answer had no channels key at all; a missing list is written empty just like an empty one.
  EXPECT_EQ(setting("channels.catalog"), "[]");
  EXPECT_EQ(setting("inbox_kinds.catalog"), R"([{"id":"customer","label":"customer"},{"id":"2","label":"Nội bộ"}])");
  // Here the list was missing, not empty, and the old options stay in both cases.
  EXPECT_EQ(setting("thread_types.catalog"), R"([{"id":"group","label":"Nhóm"}])");

  // A list of another kind fails the refresh and writes nothing.
  writeSetting("tags.catalog", R"([{"name":"Cũ","color":""}])");
  server.script(Json::array({chatRule("get_conversation_filters_meta", 200,
                                      successWith({{"tags", Json::array()}, {"channels", {{"id", 1}}}}))}));
  EXPECT_FALSE((await<bool>([&](auto done) { operations->refreshCatalogs(done); }).ok()));
  // The empty tags in this answer were valid and would have been written as "[]". That the old tag
  // survives shows that the lists have to be checked before the first one is written.
  EXPECT_EQ(setting("tags.catalog"), R"([{"name":"Cũ","color":""}])");
}

}  // namespace
}  // namespace qv::chat::test
