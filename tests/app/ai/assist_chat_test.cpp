// The assistant chat in real windows over a real account: a send whose answer streams in over the
// realtime socket while "session_send" is held, its failure, one send at a time, and the screen
// around it (another session opened while an answer streams, the picker below 760 px, deleting
// without a question, the new-session dialog's agents).
#include <gtkmm/menu.h>
#include <gtkmm/textview.h>

#include "app/ai/assist/chat/assist_chat_screen.h"
#include "app/ai/assist/chat/assist_chat_view.h"
#include "app/ai/assist/chat/assist_new_session_dialog.h"
#include "app/ai/platform/shared/ai_shared_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "tests/app/ai/assist_window_test_support.h"

namespace qv::ai {
namespace {

using qv::test::findByName;
using qv::test::findByText;

constexpr const char* kModule = test::kAssistModule;

using test::assistAnswer;

// Gives one session without an agent and one with, both with titles that the tests use to find
// their tiles.
Json sessionsRule() {
  return assistAnswer("sessions", {{"sessions", Json::parse(R"([{"id": 301, "title": "Doanh thu tuần", "agent_id": ""},
    {"id": 302, "title": "Khách hỏi bảo hành", "agent_id": "12", "agent_name": "Minh"}])")}});
}

// The match on session_id lets rules for several sessions stand in one script, each answering only
// for its own session.
Json messagesRule(int session, const Json& messages) {
  Json r = assistAnswer("session_messages", {{"session", {{"id", session}, {"title", "Phiên " + std::to_string(session)}}},
                                     {"messages", messages}});
  r["match"] = {{"session_id", session}};
  return r;
}

// The texts of every text view below widget (the rendered answers, the input).
std::string textOfViews(Gtk::Widget& widget) {
  // A text view ends the descent with its own text. Labels and buttons add nothing, so what is
  // found in the result was really drawn in a text view.
  if (auto* view = dynamic_cast<Gtk::TextView*>(&widget)) return view->get_buffer()->get_text();
  std::string text;
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    for (Gtk::Widget* child : container->get_children()) text += textOfViews(*child);
  }
  return text;
}

// Opens at 1000 px, above the 760 px limit, so the session list is shown beside the chat until a
// test narrows the window. Redraws wait on the test's clock, while requests and socket events
// arrive in real time and are waited for.
class AssistChatTest : public test::AssistWindowTest {
 protected:
  AssistChatTest() : test::AssistWindowTest(1000, 700) {}
  // Sends the whole text so far, not just the new part, as the key's name says. At least one
  // socket must receive the event, so the chat has to be connected first; showChat() waits for
  // that.
  void chunk(int session, const std::string& accumulated, const std::string& status = "") {
    Json payload{{"session_id", session}, {"accumulated", accumulated}};
    if (!status.empty()) payload["status"] = status;
    EXPECT_GE(server().emit("ai_response_chunk", Json::array({payload})), 1);
  }
  // The form dialog shown over the screen, once it is mapped.
  ui::FormDialog* shownFormDialog() {
    // Stays null when no dialog is mapped before the wait ends, so callers assert on it before
    // use.
    ui::FormDialog* dialog = nullptr;
    waitFor([&] {
      for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
        if (auto* form = dynamic_cast<ui::FormDialog*>(w); form && form->get_mapped()) dialog = form;
      }
      return dialog != nullptr;
    });
    return dialog;
  }
  // A window other than the test's own and the menus' popups, as a question would open.
  bool anotherWindowShown() {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      // Menus are popup windows rather than toplevel ones, so the menu just used to choose an
      // entry does not count as a question.
      if (w != &window() && w->get_mapped() && w->get_window_type() == Gtk::WINDOW_TOPLEVEL) return true;
    }
    return false;
  }
  // Chooses entry in the menu of the session tile titled title.
  bool chooseInSessionMenu(Gtk::Widget& screen, const std::string& title, const std::string& entry) {
    // The button is searched inside the tile, so that the menu of another session is not opened by
    // mistake. A missing tile, button or entry gives false.
    Gtk::Widget* tile = findByName(&screen, title);
    Gtk::Widget* button = tile ? findByName(tile, "Thao tác") : nullptr;
    if (!button || !qv::test::click(*button)) return false;
    Gtk::Widget* item = nullptr;
    // The menu hangs in a popup window of its own, not below the screen, so its entry is searched
    // among the toplevels until it is mapped.
    if (!waitFor([&] {
          for (Gtk::Window* popup : Gtk::Window::list_toplevels()) {
            if (popup->get_mapped() && popup->get_child() && dynamic_cast<Gtk::Menu*>(popup->get_child())) {
              item = findByName(popup, entry);
            }
          }
          return item && item->get_mapped();
        })) {
      return false;
    }
    // The entry has to be drawn before a pointer click can land on it.
    qv::test::waitForFrame(*item);
    return qv::test::click(*item);
  }
  AssistantChat& showChat(const std::string& id) {
    auto& chat = showView(Gtk::make_managed<AssistantChat>(id));
    // An empty history also counts as loaded: the optional then holds an empty list.
    EXPECT_TRUE(waitFor([&] { return chat.model().messages.has_value(); }));
    // Without a connected socket the first chunk() of a test would reach nobody.
    EXPECT_TRUE(waitFor([&] { return server().connectedSockets() > 0; }));
    return chat;
  }
};

TEST_F(AssistChatTest, ChunksStreamIntoOneRedrawAndTheHeldAnswerReplacesThem) {
  // The rule with "hold" keeps the answer to the send back until the test releases it, which
  // leaves room to stream chunks in between.
  server().script(Json::array({messagesRule(301, Json::array()),
                               {{"path", kModule}, {"action", "session_send"}, {"hold", "send"}}}));
  AssistantChat& chat = showChat("301");
  ASSERT_NE(findByText(&chat, "Hỏi gì cũng được"), nullptr);
  ASSERT_NE(findByText(&chat, "Sản phẩm nào sắp hết hàng?"), nullptr) << "the suggested questions";

  ASSERT_TRUE(qv::test::typeText(*chat.input(), "Hôm nay có bao nhiêu đơn?"));
  ASSERT_TRUE(qv::test::pressKey(*chat.input(), GDK_KEY_Return, GDK_CONTROL_MASK));
  // Called while the first send is running, so it must be dropped; the single "session_send"
  // counted below would otherwise become two.
  chat.sendMessage("lần hai");  // pressed again while the first runs
  ASSERT_TRUE(waitFor([&] { return sent("session_send").size() == 1; }));
  const Json body = sent("session_send").front();
  // The request carries the id as a string, while the chunks below carry it as a number, and the
  // chat has to match the two.
  EXPECT_EQ(body["session_id"], "301");
  EXPECT_EQ(body["message"], "Hôm nay có bao nhiêu đơn?");
  EXPECT_EQ(body["tools"], "read");
  EXPECT_EQ(body["stream"], true);
  EXPECT_FALSE(body.contains("_slow")) << "it only lengthens the wait";
  EXPECT_EQ(chat.input()->get_buffer()->get_text(), "");
  EXPECT_FALSE(chat.input()->is_sensitive());
  ASSERT_NE(findByText(&chat, "AI đang tra dữ liệu và trả lời…"), nullptr);

  chunk(301, "Hôm");
  // A chunk for another session arrives on the same socket and must not touch this answer.
  chunk(999, "khác");
  chunk(301, "Hôm nay");
  chunk(301, "Hôm nay có 12 đơn");
  // Waits until the last chunk is in the model before moving the clock. The clock has stood still
  // since the first one, so the message itself is still empty.
  ASSERT_TRUE(waitFor([&] { return chat.model().streamedText == std::optional<std::string>("Hôm nay có 12 đơn"); }));
  EXPECT_EQ(chat.model().messages->back().content, "") << "nothing is drawn before the flush";
  // One flush takes the newest text, "Hôm nay có 12 đơn", and skips the two shorter ones.
  clock_->advance(120);
  ASSERT_TRUE(waitFor([&] { return chat.flushes() == 1; }));
  EXPECT_EQ(chat.model().messages->back().content, "Hôm nay có 12 đơn");
  // Another 500 ms brings no second flush, so no timer was left running by the other chunks.
  clock_->advance(500);
  settle();
  EXPECT_EQ(chat.flushes(), 1) << "one redraw for the three chunks";

  // A chunk with empty text and a status must change the status line only; the answer streamed so
  // far stays.
  chunk(301, "", "Đang tra đơn…");
  ASSERT_TRUE(waitFor([&] { return chat.model().streamedStatus == std::optional<std::string>("Đang tra đơn…"); }));
  clock_->advance(120);
  ASSERT_TRUE(waitFor([&] { return findByText(&chat, "Đang tra đơn…") != nullptr; }));
  EXPECT_EQ(chat.model().messages->back().content, "Hôm nay có 12 đơn") << "only the status line changed";
  screenshot("assistant-streaming-light");

  // Releasing the held answer ends the send, and its content takes the place of the streamed text.
  server().control("POST", "/__control/release", Json{{"hold", "send"}});
  ASSERT_TRUE(waitFor([&] { return !chat.model().sending; }));
  const AssistantMessage& answer = chat.model().messages->back();
  EXPECT_FALSE(answer.streaming);
  EXPECT_NE(answer.content.find("12 đơn"), std::string::npos);
  settle();
  // Each tool the answer used is found by its name; the tooltip adds the call with its arguments
  // and the time it took.
  Gtk::Widget* search = findByName(&chat, "orders.search");
  Gtk::Widget* stock = findByName(&chat, "stock.check");
  ASSERT_NE(search, nullptr);
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(search->get_tooltip_text(), "orders.search({\"date\":\"today\"}) · 120 ms");
  EXPECT_TRUE(std::string(stock->get_tooltip_text()).ends_with(" · 45 ms"));
  EXPECT_NE(findByName(&chat, "42"), nullptr) << "a number among the sources";
  EXPECT_TRUE(chat.input()->is_sensitive());
  screenshot("assistant-chat-light");
  ui::installAppTheme(ui::Brightness::dark);
  settle();
  ASSERT_TRUE(qv::test::waitForFrame(chat));
  screenshot("assistant-chat-dark");
  ui::installAppTheme(ui::Brightness::light);
  // The send is over, so a late chunk must not overwrite the finished answer.
  chunk(301, "muộn");
  settle();
  EXPECT_NE(chat.model().messages->back().content, "muộn") << "a chunk after the answer is ignored";
}

TEST_F(AssistChatTest, AFailedSendShowsOnlyItsErrorKeepsTheQuestionAndEnablesTheInput) {
  server().script(Json::array({messagesRule(301, Json::parse(R"([{"role": "user", "content": "Chào"},
                                                                {"role": "assistant", "content": "Chào anh"}])")),
                               {{"path", kModule},
                                {"action", "session_send"},
                                {"status", 500},
                                {"body", {{"status", "error"}, {"message", "Máy chủ AI đang bận"}}}}}));
  AssistantChat& chat = showChat("301");
  ASSERT_EQ(chat.model().messages->size(), 2u);
  chat.sendMessage("Có đơn mới không?");
  // Two messages from the history, the question and the failed answer make four. The count is
  // awaited together with the end of the send, so the last message is the failed one.
  ASSERT_TRUE(waitFor([&] { return !chat.model().sending && chat.model().messages->size() == 4; }));
  const AssistantMessage& failed = chat.model().messages->back();
  ASSERT_TRUE(failed.error.has_value());
  EXPECT_FALSE(failed.error->empty()) << "the failure's text";
  // The failed answer has no content, so only its error is shown.
  EXPECT_EQ(failed.content, "");
  // Index 2 is the question, right after the two messages of the history; a failure must not
  // remove it.
  EXPECT_EQ(chat.model().messages->at(2).content, "Có đơn mới không?");
  settle();
  EXPECT_NE(findByText(&chat, *failed.error), nullptr);
  EXPECT_TRUE(chat.input()->is_sensitive());
}

TEST_F(AssistChatTest, AnAnswersHtmlPassesTheSanitiserAndCopyTakesItsMarkdown) {
  // The script must disappear with its text, while the bold element keeps its word "nút".
  const std::string markdown = "**Đậm** <script>alert(1)</script><b onclick=\"steal()\">nút</b>";
  server().script(Json::array({messagesRule(301, Json::array()),
                               assistAnswer("session_send", {{"content", markdown}})}));
  // No chunk is sent in this test, so the answer comes from the reply to the send alone.
  AssistantChat& chat = showChat("301");
  chat.sendMessage("Thử");
  ASSERT_TRUE(waitFor([&] { return !chat.model().sending; }));
  settle();
  const std::string shown = textOfViews(chat);
  EXPECT_NE(shown.find("Đậm"), std::string::npos);
  EXPECT_NE(shown.find("nút"), std::string::npos);
  EXPECT_EQ(shown.find("alert"), std::string::npos) << "no script reaches the screen";
  Gtk::Widget* copy = findByName(&chat, "Chép");
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(qv::test::click(*copy));
  // The clipboard gets the answer exactly as received, script text included; the sanitising
  // applies to what is drawn, not to what is copied.
  EXPECT_EQ(qv::test::clipboardOfTheDisplay(), std::optional<std::string>(markdown)) << "the Markdown, not the HTML";
}

TEST_F(AssistChatTest, AnotherSessionOpenedWhileAnAnswerStreamsShowsItsHistoryAndDropsTheLateAnswer) {
  server().script(Json::array({sessionsRule(), messagesRule(301, Json::array()),
                               messagesRule(302, Json::parse(R"([{"role": "user", "content": "Bảo hành bao lâu?"}])")),
                               {{"path", kModule}, {"action", "session_send"}, {"hold", "send"}}}));
  // The selection is set before the screen is built, so the screen opens directly on session 301.
  fixture().scope->set(selectedAssistantSessionProvider, std::optional<std::string>("301"));
  auto& screen = showView(static_cast<View*>(buildAssistantChat()));
  AssistantChat* first = nullptr;
  // Several widgets may bear this name, so the cast picks the chat itself; its history must also
  // be loaded before the send.
  ASSERT_TRUE(waitFor([&] {
    for (Gtk::Widget* w : qv::test::findAllByName(&screen, "Trợ lý AI nội bộ")) {
      if (auto* chat = dynamic_cast<AssistantChat*>(w)) first = chat;
    }
    return first && first->model().messages.has_value();
  }));
  ASSERT_TRUE(waitFor([&] { return server().connectedSockets() > 0; }));
  first->sendMessage("Tuần này bao nhiêu đơn?");
  ASSERT_TRUE(waitFor([&] { return sent("session_send").size() == 1; }));
  chunk(301, "Tuần này");
  // Counted before the switch, so that any extra read of the session list caused by the late
  // answer shows as a difference.
  const std::size_t sessionReads = sent("sessions").size();
  ASSERT_NE(findByText(&screen, "Khách hỏi bảo hành"), nullptr);
  // Choosing the other session replaces the chat on screen, so first is not used after this click.
  ASSERT_TRUE(qv::test::click(*findByText(&screen, "Khách hỏi bảo hành")));
  ASSERT_TRUE(waitFor([&] { return findByText(&screen, "Bảo hành bao lâu?") != nullptr; }));
  // The answer to 301 is let go only once the history of 302 is on screen, which makes it late for
  // certain.
  server().control("POST", "/__control/release", Json{{"hold", "send"}});
  ASSERT_TRUE(waitFor([&] {
    for (const Json& request : server().requests()) {
      if (request.value("action", "") == "session_send") return true;
    }
    return false;
  }));
  // The late answer gets time to be handled before the checks; without this they could pass simply
  // because it had not arrived yet.
  qv::test::waitForIdle();
  settle();
  EXPECT_EQ(sent("sessions").size(), sessionReads) << "the dropped answer raises no counter";
  EXPECT_EQ(fixture().scope->read(selectedAssistantSessionProvider), std::optional<std::string>("302"));
}

TEST_F(AssistChatTest, BelowSevenHundredSixtyTheListBecomesThePickerAndTheSelectionStays) {
  server().script(Json::array({sessionsRule(), messagesRule(301, Json::array()), messagesRule(302, Json::array())}));
  fixture().scope->set(selectedAssistantSessionProvider, std::optional<std::string>("302"));
  auto& screen = showView(static_cast<View*>(buildAssistantChat()));
  ASSERT_TRUE(waitFor([&] { return findByText(&screen, "Doanh thu tuần") != nullptr; }));
  EXPECT_NE(findByText(&screen, "Phiên mới"), nullptr);
  // 700 px is below the limit of 760, so the layout must change while the window is open, without
  // building the screen again.
  window().resize(700, 600);
  ASSERT_TRUE(waitFor([&] { return findByName(&screen, "Phiên chat") != nullptr; }));
  // The menu's entries are not found below the screen, so the title of the unselected session
  // disappears from it and only the selected one stays visible.
  EXPECT_EQ(findByText(&screen, "Doanh thu tuần"), nullptr) << "the list is in the picker's menu";
  EXPECT_NE(findByText(&screen, "Khách hỏi bảo hành"), nullptr) << "the picker shows the selected title";
  EXPECT_EQ(fixture().scope->read(selectedAssistantSessionProvider), std::optional<std::string>("302"));
}

TEST_F(AssistChatTest, WithNoSessionThePaneOffersToStartOneAndAnEmptyDialogSendsNoParameters) {
  // No sessions and an empty bootstrap: the pane has nothing to open and the dialog has no agents
  // to list, just the general assistant.
  server().script(Json::array({assistAnswer("sessions", {{"sessions", Json::array()}}),
                               assistAnswer("bootstrap", Json::object())}));
  auto& screen = showView(static_cast<View*>(buildAssistantChat()));
  ASSERT_TRUE(waitFor([&] { return findByText(&screen, "Bắt đầu phiên mới") != nullptr; }));
  ASSERT_TRUE(qv::test::click(*findByText(&screen, "Bắt đầu phiên mới")));
  ui::FormDialog* dialog = shownFormDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(findByText(dialog, "Trợ lý nội bộ chung"), nullptr);
  // Submitted without touching a field, so the request shows what the dialog sends by default.
  dialog->submit();
  ASSERT_TRUE(waitFor([&] { return !sent("session_new").empty(); }));
  Json params = sent("session_new").front();
  // These two keys belong to the request itself, not to the dialog's choices; once they are
  // removed, nothing may be left.
  params.erase("action");
  params.erase("tokenLoginApp");
  EXPECT_EQ(params, Json::object()) << "no parameters";
  // The new session becomes the selected one. No rule for "session_new" is given here, so the id
  // 501 comes from the test server's own answer.
  ASSERT_TRUE(waitFor([&] {
    return fixture().scope->read(selectedAssistantSessionProvider) == std::optional<std::string>("501");
  }));
}

TEST_F(AssistChatTest, AnAgentWithoutChosenToolsReadsEveryToolInTheNewSessionDialog) {
  // The two agents differ in tools_count: 0 must read as every tool ("mọi công cụ"), 3 as "3 công
  // cụ". The kb_count gives the number before "kho tri thức", 2 for Lan and 1 for Hoa.
  server().script(Json::array({assistAnswer("sessions", {{"sessions", Json::array()}}),
                               assistAnswer("bootstrap", Json::parse(R"({"agents": [
                                 {"id": 7, "name": "Lan", "role": "sales", "is_active": true, "kb_count": 2, "tools_count": 0},
                                 {"id": 8, "name": "Hoa", "role": "support", "is_active": true, "kb_count": 1, "tools_count": 3}]})"))}));
  auto& screen = showView(static_cast<View*>(buildAssistantChat()));
  ASSERT_TRUE(waitFor([&] { return findByText(&screen, "Bắt đầu phiên mới") != nullptr; }));
  ASSERT_TRUE(qv::test::click(*findByText(&screen, "Bắt đầu phiên mới")));
  ui::FormDialog* dialog = shownFormDialog();
  ASSERT_NE(dialog, nullptr);
  // The agents come from the bootstrap answer, so they may appear some time after the dialog does.
  ASSERT_TRUE(waitFor([&] { return findByText(dialog, "Lan") != nullptr; }));
  Gtk::Widget* every = findByText(dialog, "Sales — Tư vấn & chốt đơn · 2 kho tri thức · mọi công cụ");
  ASSERT_NE(every, nullptr) << "tools_count 0";
  EXPECT_TRUE(every->get_mapped());
  EXPECT_NE(findByText(dialog, "Support — Hỗ trợ kỹ thuật · 1 kho tri thức · 3 công cụ"), nullptr);
}

TEST_F(AssistChatTest, DeletingASessionAsksNothingAndClearsTheSelectionOnlyWhenItWasOpen) {
  server().script(Json::array({sessionsRule(), messagesRule(301, Json::array()), messagesRule(302, Json::array()),
                               assistAnswer("session_delete", Json::object())}));
  fixture().scope->set(selectedAssistantSessionProvider, std::optional<std::string>("301"));
  auto& screen = showView(static_cast<View*>(buildAssistantChat()));
  ASSERT_TRUE(waitFor([&] { return findByName(&screen, "Khách hỏi bảo hành") != nullptr; }));

  // Session 301 is open and 302 is deleted, so the selection must survive.
  ASSERT_TRUE(chooseInSessionMenu(screen, "Khách hỏi bảo hành", "Xoá phiên"));
  ASSERT_TRUE(waitFor([&] { return sent("session_delete").size() == 1; }));
  // The delete sends the id as a number, unlike the send, which passes it as a string.
  EXPECT_EQ(sent("session_delete").front()["session_id"], 302);
  EXPECT_FALSE(anotherWindowShown()) << "deleting asks nothing";
  // Gives the screen time to react to the delete, so that a selection wrongly cleared a little
  // later would still be caught.
  settle();
  EXPECT_EQ(fixture().scope->read(selectedAssistantSessionProvider), std::optional<std::string>("301"))
      << "another session's delete keeps the open one";

  // The open one goes, and the list read again is empty: nothing is selected in its place.
  server().script(Json::array({assistAnswer("sessions", {{"sessions", Json::array()}}), messagesRule(301, Json::array()),
                               assistAnswer("session_delete", Json::object())}));
  ASSERT_TRUE(chooseInSessionMenu(screen, "Doanh thu tuần", "Xoá phiên"));
  // The count covers all requests since the test began, so the second delete makes two and back()
  // is the newest.
  ASSERT_TRUE(waitFor([&] { return sent("session_delete").size() == 2; }));
  EXPECT_EQ(sent("session_delete").back()["session_id"], 301);
  EXPECT_FALSE(anotherWindowShown()) << "deleting asks nothing";
  ASSERT_TRUE(waitFor([&] { return !fixture().scope->read(selectedAssistantSessionProvider).has_value(); }));
  ASSERT_TRUE(waitFor([&] { return findByText(&screen, "Bắt đầu phiên mới") != nullptr; }));
  // The selection is read once more after things settle, because the list read again after the
  // delete could still select a session in its place.
  settle();
  EXPECT_FALSE(fixture().scope->read(selectedAssistantSessionProvider).has_value());
}

}  // namespace
}  // namespace qv::ai
