// Message actions and the pieces of a bubble over a real account in a real window: reaction
// toggles and their intent, link previews through the response cache, the call log bubble and
// the conversation header.
#include <gtkmm/label.h>

#include "app/chat/messages/messages_call_log.h"
#include "app/chat/messages/messages_conversation_view.h"
#include "app/chat/messages/messages_header.h"
#include "app/chat/messages/messages_link_preview.h"
#include "app/chat/messages/messages_list_view.h"
#include "app/server/server_api_client.h"
#include "app/session/session_chat_actions.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::chat {
namespace {

using qv::test::findByText;
using shell::test::localMillis;

// The connection state as the header test sets it, true at the start; only that test puts it in
// place of the real provider.
const StateHolder<std::optional<bool>> testConnectedProvider{"testConnectedProvider", true};

// The messages here are from u2, and the reactions show that our own user has the id "1". Tests
// act through the scope's providers or a view and then read the database to see what was stored.
class MessageActionsTest : public shell::test::ShellWindowTest {
 protected:
  MessageActionsTest() : shell::test::ShellWindowTest(720, 640) {}

  // Adds the conversation c1 and one message m1 in it. Both ids are fixed, so a test calls this
  // once. Without reactions the column is NULL, which is also what it must return to when the last
  // one is taken back.
  void storeMessage(const std::string& serverId, const store::OptText& reactions) {
    sql("INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES ('c1', 0, 'Lan Anh', 1, 2)");
    sql("INSERT INTO messages (client_id, server_id, conversation_id, seq, sender_id, kind, body, status, created_at, "
        "deleted, reactions) VALUES ('m1', ?, 'c1', 1, 'u2', 0, 'Chào', 3, 1, 0, ?)",
        {serverId, reactions ? db::DbValue(*reactions) : db::DbValue()});
  }
  // Runs a query and waits for its rows. A query that failed comes back as an empty result, the
  // same as one that matched nothing.
  db::DbRows rows(const std::string& text) {
    std::optional<db::DbRows> out;
    fixture().database().client().query(text, {}, [&](db::DbOutcome<db::DbRows> r) { out = r.ok() ? r.take() : db::DbRows{}; });
    EXPECT_TRUE(waitFor([&] { return out.has_value(); }));
    return out.value_or(db::DbRows{});
  }
  // Toggles on the message with server id s1, so that is the id a test has to store. An empty
  // error string means success.
  void toggle(const std::string& emoji) {
    std::optional<std::string> error;
    fixture().scope->read(session::chatActionsProvider)->toggleReaction("s1", emoji, [&](std::string e) { error = e; });
    // Inside a helper this assertion ends only the helper; the calling test goes on to its own
    // checks.
    ASSERT_TRUE(waitFor([&] { return error.has_value(); }));
    EXPECT_EQ(*error, "");
  }
};

TEST_F(MessageActionsTest, TwoTogglesLeaveNoReactionsAndOneIntentThatTakesItBack) {
  open();
  // The server holds what the worker sends, so the intent stays queued.
  fixture().server.script(Json::parse(R"([{"path": "/api/v1/app/api-chat", "silent": true}])"));
  storeMessage("s1", std::nullopt);
  toggle("👍");
  // Reactions are kept as an object from emoji to the ids of those who reacted.
  EXPECT_EQ(rows("SELECT reactions FROM messages WHERE client_id = 'm1'")[0].text("reactions"),
            std::optional<std::string>(R"({"👍":["1"]})"));
  toggle("👍");
  // With the last id gone the whole column is NULL again, not an empty object.
  EXPECT_EQ(rows("SELECT reactions FROM messages WHERE client_id = 'm1'")[0].text("reactions"), std::nullopt);
  const db::DbRows intents = rows("SELECT target, payload FROM pending_intents WHERE kind = 'reaction'");
  // The second toggle replaces the first one's waiting intent instead of adding another, so the
  // server would hear only the final wish.
  ASSERT_EQ(intents.size(), 1u);
  // The target joins message and emoji, which keeps intents for different emoji on one message
  // apart.
  EXPECT_EQ(intents[0].text("target"), std::optional<std::string>("s1|👍"));
  EXPECT_EQ(Json::parse(intents[0].text("payload").value_or("{}")), (Json{{"add", false}}));
}

TEST_F(MessageActionsTest, AReactionOfAnotherUserStaysBesideOurOwn) {
  open();
  storeMessage("s1", std::string(R"({"❤️":["u2"]})"));
  toggle("❤️");
  // A NULL column is read as an empty object, so the test fails on the comparison and not in the
  // parser.
  const Json stored = Json::parse(rows("SELECT reactions FROM messages WHERE client_id = 'm1'")[0].text("reactions").value_or("{}"));
  // Arrays are compared in order: u2 stays in front and our own id is added at the end.
  EXPECT_EQ(stored, (Json{{"❤️", {"u2", "1"}}}));
}

TEST_F(MessageActionsTest, APreviewIsCachedUnderItsAddressAndReusedWithoutAskingAgain) {
  open();
  // The answer is tied to the action as well as the path, because other requests go to the same
  // path.
  fixture().server.script(Json::array({Json{{"path", "/api/v1/app/api-chat"}, {"action", "get_link_preview"},
                                            {"status", 200},
                                            {"body", {{"status", "success"},
                                                      {"data", {{"preview", {{"title", "Trang A"}, {"domain", "a.vn"}}}}}}}}}));
  const auto api = fixture().scope->read(session::apiClientProvider);
  const auto fetch = [&] {
    // The outer optional says that the callback ran, the inner one whether there was a preview;
    // with a single one, "no preview" would look like "no answer yet".
    std::optional<std::optional<LinkPreview>> got;
    fetchLinkPreview(*api, "https://a.vn/x", std::nullopt, [&](std::optional<LinkPreview> p) { got = p; });
    EXPECT_TRUE(waitFor([&] { return got.has_value(); }));
    return got.value_or(std::nullopt);
  };
  // Counts what the server really received, leaving out requests with another action or none.
  const auto asked = [&] {
    int n = 0;
    for (const auto& request : fixture().server.requests()) {
      if (request.value("action", "") == "get_link_preview") ++n;
    }
    return n;
  };
  const auto first = fetch();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->title, "Trang A");
  // The answer has no site_name, so the site is taken from domain.
  EXPECT_EQ(first->site, "a.vn");
  const db::DbRows cached = rows("SELECT body FROM api_cache WHERE cache_key = 'linkpv:https://a.vn/x'");
  ASSERT_EQ(cached.size(), 1u);
  // Only the preview object is cached, without the status and data around it.
  EXPECT_EQ(Json::parse(cached[0].text("body").value_or("null")), (Json{{"title", "Trang A"}, {"domain", "a.vn"}}));
  // Equal to the first result, although this time it is read back from the stored body.
  EXPECT_EQ(fetch(), first);
  EXPECT_EQ(asked(), 1) << "the cached answer is used for 7 days";
}

TEST_F(MessageActionsTest, AMissedIncomingZaloVideoCallReadsSo) {
  open();
  storeMessage("s1", std::nullopt);
  // Turns the stored text into a call. The sender is still u2, so the call counts as incoming.
  sql("UPDATE messages SET kind = ?, body = '1|1|1|' WHERE client_id = 'm1'", {std::int64_t{static_cast<int>(store::MessageKind::call)}});
  auto& pane = showView(Gtk::make_managed<ConversationView>("c1"));
  // All three texts must be there in the same moment: the title, the line on who missed it, and
  // the button to call back.
  EXPECT_TRUE(waitFor([&] {
    return findByText(&pane, "Cuộc gọi video nhỡ") != nullptr && findByText(&pane, "Bạn bị nhỡ · Zalo") != nullptr &&
           findByText(&pane, "Gọi lại") != nullptr;
  }));
}

TEST_F(MessageActionsTest, TheHeaderSaysItIsReconnectingWhileTheServerIsAway) {
  // The override watches the test's provider, so setting that one later reaches the header through
  // the usual dependency and no connection has to be cut.
  open(localMillis(2026, 3, 15, 10, 45),
       {overrideWith(session::serverConnectedProvider, [](Ref& ref) { return ref.watch(testConnectedProvider); })});
  sql("INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES ('g1', 1, 'Kho', 1, 3)");
  auto& header = showView(Gtk::make_managed<ConversationHeader>("g1", nullptr));
  // Waiting for the member count first makes sure the header has its data; otherwise the missing
  // notice below would prove nothing.
  EXPECT_TRUE(waitFor([&] { return findByText(&header, "3 thành viên") != nullptr; }));
  EXPECT_EQ(findByText(&header, "  ·  Đang kết nối lại…"), nullptr);
  // Setting the value to false and then to true checks both directions: the notice comes and also
  // goes away again.
  fixture().scope->set(testConnectedProvider, std::optional<bool>(false));
  EXPECT_TRUE(waitFor([&] { return findByText(&header, "  ·  Đang kết nối lại…") != nullptr; }));
  fixture().scope->set(testConnectedProvider, std::optional<bool>(true));
  EXPECT_TRUE(waitFor([&] { return findByText(&header, "  ·  Đang kết nối lại…") == nullptr; }));
}

// The header floats over the history: the pointer resting on its info button at the window's
// right edge raises the button's tooltip, inside the window.
TEST_F(MessageActionsTest, TheHeadersInfoButtonShowsItsTooltipInsideTheWindow) {
  open();
  storeMessage("s1", std::nullopt);
  auto& pane = showView(Gtk::make_managed<ConversationView>("c1"));
  Gtk::Widget* info = nullptr;
  // Waits until the button is mapped as well as found, since the pointer can only be moved to a
  // widget that is on screen.
  ASSERT_TRUE(waitFor([&] { return (info = qv::test::findByName(&pane, "Thông tin hội thoại")) && info->get_mapped(); }));
  // GTK shows a tooltip in a toplevel window of its own, so it is looked for among all toplevels
  // by its type hint and not inside the pane.
  const auto shownTooltip = []() -> Gtk::Window* {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (w->get_type_hint() == Gdk::WINDOW_TYPE_HINT_TOOLTIP && w->get_mapped()) return w;
    }
    return nullptr;
  };
  // Starts the pointer on the window, so that the next move brings it onto the button.
  ASSERT_TRUE(qv::test::movePointer(window()));
  ASSERT_TRUE(qv::test::movePointer(*info));
  qv::test::waitForIdle();
  EXPECT_EQ(shownTooltip(), nullptr) << "not before the wait a tooltip takes";
  // The wait before a tooltip runs on the test's clock, so it passes at once.
  clock_->advance(600);
  Gtk::Window* tip = nullptr;
  ASSERT_TRUE(waitFor([&] { return (tip = shownTooltip()) != nullptr; }));
  EXPECT_NE(findByText(tip, "Thông tin hội thoại"), nullptr);
  // Lets the tooltip's size and place settle before they are measured.
  qv::test::waitForIdle();
  int tipX = 0, tipY = 0, homeX = 0, homeY = 0;
  // Both origins are in the coordinates of the screen, which makes the two windows comparable.
  // Adding the allocated width or height gives the right or lower edge.
  tip->get_window()->get_origin(tipX, tipY);
  window().get_window()->get_origin(homeX, homeY);
  EXPECT_GE(tipX, homeX);
  EXPECT_LE(tipX + tip->get_allocated_width(), homeX + window().get_allocated_width());
  EXPECT_LE(tipY + tip->get_allocated_height(), homeY + window().get_allocated_height());
  // Takes the pointer off the button, so it does not rest there after the test.
  ASSERT_TRUE(qv::test::movePointer(window()));
}

// A group whose count the server did not give, and a conversation without a name.
TEST_F(MessageActionsTest, TheHeaderLeavesOutAMissingCountAndNamesANamelessConversationUnknown) {
  open();
  // A count of 0 means unknown here, and the NULL title is the conversation without a name.
  sql("INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES ('g1', 1, NULL, 1, 0)");
  auto& header = showView(Gtk::make_managed<ConversationHeader>("g1", nullptr));
  // The fallback name shows that the row has been loaded, so the two texts below are missing by
  // rule and not because it is too early.
  ASSERT_TRUE(waitFor([&] { return findByText(&header, "Không rõ") != nullptr; }));
  EXPECT_EQ(findByText(&header, "0 thành viên"), nullptr);
  EXPECT_EQ(findByText(&header, ""), nullptr) << "no empty line under the title";
}

}  // namespace
}  // namespace qv::chat
