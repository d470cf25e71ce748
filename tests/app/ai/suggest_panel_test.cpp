// The reply-suggestion panel in the composer of a customer conversation, in a real window over a
// real account and the scripted server: what the fixture's answer shows, the loading note, an
// answer without options, using, sending and inserting, asking again, closing, and the heights.
#include <gdk/gdkkeysyms.h>

#include "app/ai/assist/suggest/suggest_cards.h"
#include "app/ai/assist/suggest/suggest_notifier.h"
#include "app/ai/assist/suggest/suggest_panel.h"
#include "app/ai/platform/pieces/pieces_suggestion.h"
#include "app/chat/messages/messages_ai_switch.h"
#include "app/chat/messages/messages_composer.h"
#include "app/chat/messages/messages_holders.h"
#include "app/chat/messages/messages_conversation_view.h"
#include "app/shell/shell_chat_area.h"
#include "app/shell/shell_holders.h"
#include "app/ui_kit/ui_kit_animated_height.h"
#include "app/ui_kit/ui_kit_delayed_tooltip.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::ai {
namespace {

using qv::test::findAllByText;
using qv::test::findByName;
using qv::test::findByText;

// Walks the tree depth first, parent before children, and returns the matches in that order, the
// root included if it fits. The tests index the result, so [0] is the first option on the panel
// and [2] the third. The pointers are borrowed: look the widgets up again after anything that may
// rebuild them.
template <class W>
std::vector<W*> allOf(Gtk::Widget& root) {
  std::vector<W*> out;
  // A std::function rather than auto, because the lambda has to call itself by name.
  std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
    if (auto* found = dynamic_cast<W*>(&w)) out.push_back(found);
    if (auto* container = dynamic_cast<Gtk::Container*>(&w)) {
      for (Gtk::Widget* child : container->get_children()) walk(*child);
    }
  };
  walk(root);
  return out;
}

// The window's 1000 px height is part of the expectations: the limits of 420 and 620 px checked
// below hold for this size.
class SuggestPanelTest : public shell::test::ShellWindowTest {
 protected:
  SuggestPanelTest() : shell::test::ShellWindowTest(720, 1000) {}

  // The order matters: the account has to be open before the server is scripted and the row
  // written, and the row has to exist before the view of "c4" is built. The last wait lets the
  // tests use composer() and panel() without checking them for null.
  void SetUp() override {
    shell::test::ShellWindowTest::SetUp();
    open();
    fixture().server.script(Json::array({Json{{"path", "/api/v1/app/api-chat"}, {"action", "send_message"}, {"silent", true}}}));
    sql("INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES ('c4', 2, 'Nguyễn Thị Hoa', 1, 2)");
    // The view is managed by its GTK container, so pane_ is a borrowed pointer. A test that
    // destroys the view has to replace or clear it.
    pane_ = &showView(Gtk::make_managed<chat::ConversationView>("c4"));
    ASSERT_TRUE(waitFor([&] { return pane_->composer() && panel(); }));
  }

  chat::MessageComposer& composer() { return *pane_->composer(); }
  // Searched for on each call instead of being cached, so it follows pane_ when a test moves to
  // another view. Null as long as the view holds no panel.
  ReplySuggestionPanel* panel() {
    auto found = allOf<ReplySuggestionPanel>(*pane_);
    return found.empty() ? nullptr : found.front();
  }
  // The provider is keyed by the conversation id, so this is the notifier behind the panel of
  // "c4", and fetching on it changes what the panel shows.
  std::shared_ptr<ReplySuggestionNotifier> notifier() { return fixture().scope->read(replySuggestionProvider("c4")); }
  // Asks as "Gợi ý ngay" does and waits for the panel to show the answer.
  void suggest() {
    notifier()->fetch({.force = true});
    // This relies on fetch() having set loading before it returned; otherwise the wait would pass
    // on the state from before the request. An ASSERT in a helper ends the helper and not the
    // test, so a failure here is followed by the test's own failures.
    ASSERT_TRUE(waitFor([&] { return !notifier()->value().loading; }));
    settle();
    ASSERT_TRUE(animated([&] { return panelHeight() > 0 && !panelFrameRunning(); }));
  }
  // Measures the panel's child. A missing panel, a missing child and an unmapped child all give 0,
  // which is why the tests read 0 as "closed".
  int panelHeight() {
    Gtk::Widget* child = panel() ? panel()->get_child() : nullptr;
    return child && child->get_mapped() ? child->get_allocated_height() : 0;
  }
  // Takes the first AnimatedHeight in the composer as the panel's frame. Without one, nothing is
  // running.
  bool panelFrameRunning() {
    auto frames = allOf<ui::AnimatedHeight>(composer());
    return !frames.empty() && frames.front()->running();
  }
  // Runs the panel's 160 ms resize (and the hand-over after a drag) on the test's clock.
  bool animated(const std::function<bool()>& done) {
    // Waiting in real time would not move the animation, so each poll advances the clock by 40 ms:
    // a 160 ms resize needs four polls. The clock moves before the check, so at least 40 ms pass
    // even if done() already holds.
    return waitFor([&] {
      clock_->advance(40);
      return done();
    });
  }
  // The height alone is not enough, as a running resize can pass through the wanted value on its
  // way elsewhere; the frame has to stand still as well. The message reads front() without a
  // check, but it is evaluated just on failure.
  void waitForPanelHeight(int want) {
    EXPECT_TRUE(animated([&] { return panelHeight() == want && !panelFrameRunning(); }))
        << "the panel is " << panelHeight() << (panelFrameRunning() ? ", still running" : "") << ", its frame shows "
        << allOf<ui::AnimatedHeight>(composer()).front()->shownHeight() << " toward "
        << allOf<ui::AnimatedHeight>(composer()).front()->targetHeight();
  }
  void type(const std::string& text) {
    composer().field().grab_focus();
    ASSERT_TRUE(qv::test::typeText(composer().field(), text));
    settle();
  }
  // The query has to name its column "n". A value that can't be read becomes -1, which no expected
  // count equals.
  std::int64_t count(const std::string& sql) { return rows(sql)[0].integer("n").value_or(-1); }

  chat::ConversationView* pane_ = nullptr;
};

TEST_F(SuggestPanelTest, TheAnswerShowsFactsNumberedOptionsAndTheProfile) {
  suggest();
  ReplySuggestionPanel& p = *panel();
  EXPECT_NE(findByText(&p, "Dữ liệu từ kho tri thức nên dùng"), nullptr);
  EXPECT_NE(findByText(&p, "Phương án trả lời"), nullptr);
  EXPECT_EQ(allOf<KnowledgeFactChip>(p).size(), 2u);
  const auto cards = allOf<ReplyOptionCard>(p);
  // An ASSERT, because cards[2] is read below and a shorter list would be indexed past its end.
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_NE(findByText(cards[0], "1 · Chốt đơn"), nullptr);
  EXPECT_NE(findByText(cards[2], "3 · Hẹn giao"), nullptr);
  // Snippet 7 is not in the answer: its citations are gone, and the third option cites nothing.
  EXPECT_NE(findByText(cards[0], "Nguồn 1, 2"), nullptr);
  EXPECT_NE(findByText(cards[1], "Nguồn 1"), nullptr);
  EXPECT_TRUE(findAllByText(cards[2], "Nguồn 7").empty());
  EXPECT_EQ(findByText(cards[2], "Nguồn 1"), nullptr);
  EXPECT_NE(findByText(&p, "Tài liệu kho tri thức đã dùng (2)"), nullptr);
  // Without this flag the loop would pass if no label began with the profile text, since its inner
  // check would not run.
  bool profile = false;
  for (auto* label : allOf<Gtk::Label>(p)) {
    const std::string text = label->get_text();
    if (text.starts_with("Hồ sơ khách: ")) {
      profile = text.ends_with("Claude · sonnet");
      EXPECT_FALSE(label->get_layout()->is_ellipsized()) << text;
    }
  }
  EXPECT_TRUE(profile);
  // A fact's tooltip waits 500 ms, then names its source.
  ui::DelayedTooltip* tip = ui::delayedTooltipOf(*allOf<KnowledgeFactChip>(p)[0]);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->delayMs(), 500);
  EXPECT_EQ(tip->text(), "Nguồn: 1. Bảng giá áo len thu đông\nBấm để chèn vào ô soạn");

  for (const auto& [brightness, theme] : {std::pair{ui::Brightness::light, "light"}, {ui::Brightness::dark, "dark"}}) {
    // The theme is installed for the whole app, not for this window, so light is put back after
    // the loop for whatever runs next.
    ui::installAppTheme(brightness);
    settle();
    screenshot(std::string("reply-suggestions-") + theme);
  }
  ui::installAppTheme(ui::Brightness::light);
}

TEST_F(SuggestPanelTest, WhileLoadingOnlyTheNoteAndCloseShow) {
  // The "hold" keeps the answer back until the release at the end of the test, so the loading
  // state lasts as long as the checks need. suggest() can't be used here: it waits for loading to
  // end.
  fixture().server.script(Json::array({{{"path", "/api/v1/app/api-ai"}, {"action", "suggest_reply"}, {"hold", "slow"}}}), true);
  notifier()->fetch({.force = true});
  settle();
  ASSERT_TRUE(waitFor([&] { return findByText(panel(), "AI đang tra kho tri thức, đọc hồ sơ khách và lịch sử chat…"); }));
  EXPECT_NE(findByName(panel(), "Đóng"), nullptr);
  EXPECT_EQ(findByName(panel(), "Gợi ý lại"), nullptr);
  EXPECT_EQ(panel()->grabBar(), nullptr) << "no resize handle while loading";
  ASSERT_TRUE(animated([&] { return panelHeight() > 0 && !panelFrameRunning(); }));
  screenshot("reply-suggestions-loading-light");
  // Lets the held request finish instead of leaving it pending when the fixture is torn down.
  fixture().server.control("POST", "/__control/release", {{"hold", "slow"}});
}

TEST_F(SuggestPanelTest, AnAnswerWithoutOptionsShowsOnlyTheError) {
  // The call itself succeeds, with status 200 and "success"; it is the empty options list that
  // becomes an error text on the panel.
  fixture().server.script(Json::array({{{"path", "/api/v1/app/api-ai"}, {"action", "suggest_reply"},
                                        {"status", 200}, {"body", {{"status", "success"}, {"data", {{"options", Json::array()}}}}}}}),
                          true);
  suggest();
  EXPECT_NE(findByText(panel(), "AI không trả về phương án nào"), nullptr);
  EXPECT_TRUE(allOf<ReplyOptionCard>(*panel()).empty());
  EXPECT_EQ(findByText(panel(), "Phương án trả lời"), nullptr);
}

TEST_F(SuggestPanelTest, ASearchThatFoundNothingShowsTheNoticeInsteadOfTheFacts) {
  // The knowledge list is present but empty, which stands for a search that ran without a hit. The
  // text's "[..]" is the gap the notice speaks of.
  fixture().server.script(
      Json::array({{{"path", "/api/v1/app/api-ai"}, {"action", "suggest_reply"}, {"status", 200},
                    {"body", Json::parse(R"({"status": "success", "data": {"knowledge": [],
                                 "options": [{"text": "Dạ chị cho em xin địa chỉ [..] ạ"}]}})")}}}),
      true);
  suggest();
  EXPECT_NE(findByText(panel(), "Kho tri thức chưa có dữ liệu cho câu này — phương án dựa trên hồ sơ khách và lịch sử "
                                "chat, chỗ thiếu để dạng [..]."),
            nullptr);
  // The heading over the options is gone too, although one option card is still shown.
  EXPECT_EQ(findByText(panel(), "Phương án trả lời"), nullptr);
  EXPECT_EQ(findByText(panel(), "Dữ liệu từ kho tri thức nên dùng"), nullptr);
  EXPECT_EQ(allOf<ReplyOptionCard>(*panel()).size(), 1u);
}

TEST_F(SuggestPanelTest, FillingAnOptionPutsItsTextInTheComposerAndHidesThePanel) {
  suggest();
  type("chào chị");
  ReplyOptionCard& second = *allOf<ReplyOptionCard>(*panel())[1];
  Gtk::Widget* fill = findByName(&second, "Điền vào ô soạn để sửa");
  ASSERT_NE(fill, nullptr);
  ASSERT_TRUE(qv::test::click(*fill));
  ASSERT_TRUE(animated([&] { return panelHeight() == 0; }));
  // Just the beginning is compared, so this test does not settle what becomes of the "chào chị"
  // typed before.
  EXPECT_TRUE(composer().text().starts_with("Dạ chị ơi, mẫu này còn màu kem"));
  // Compared with a default state as a whole: options, facts, message id and error all have to be
  // gone, not just out of sight.
  EXPECT_EQ(notifier()->value(), ReplySuggestionState{});
}

TEST_F(SuggestPanelTest, SendingAnOptionWritesOneMessageAndKeepsWhatWasTyped) {
  suggest();
  type("đang gõ dở");
  ReplyOptionCard& first = *allOf<ReplyOptionCard>(*panel())[0];
  Gtk::Widget* send = findByName(&first, "Gửi ngay");
  ASSERT_NE(send, nullptr);
  // A real double press, then one more send of the same text: each after the first finds the
  // suggestion gone.
  ASSERT_TRUE(qv::test::doubleClick(*send));
  composer().sendSuggestionNow("Dạ em cảm ơn chị Hoa ạ.");
  // The wait ends as soon as the first row is there. A second one could still follow, so the
  // tables are counted again after settle().
  ASSERT_TRUE(waitFor([&] { return count("SELECT COUNT(*) AS n FROM outbox") == 1; }));
  settle();
  EXPECT_EQ(count("SELECT COUNT(*) AS n FROM messages WHERE conversation_id = 'c4' AND sender_id = '1'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) AS n FROM outbox"), 1);
  EXPECT_EQ(composer().text(), "đang gõ dở");
  EXPECT_EQ(panelHeight(), 0);
}

// In the chats section beside the list: the text kept on screen after "Gửi ngay" is still the
// conversation's draft once the conversation is left.
TEST_F(SuggestPanelTest, TheTextKeptBesideASentOptionStaysTheDraftAfterLeaving) {
  sql("INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES ('c5', 2, 'Trần Văn Minh', 2, 2)");
  // The view made by SetUp has to go first: shownPane() below accepts a window with exactly one
  // ConversationView. Until the wait further down assigns pane_ again, it points to a destroyed
  // widget.
  gtk_widget_destroy(GTK_WIDGET(pane_->gobj()));
  window().resize(880, 1000);
  // Set before the layout is built, so that the layout comes up with "c4" open.
  fixture().scope->set(shell::openConversationIdProvider, std::string("c4"));
  showView(Gtk::make_managed<shell::ChatAreaLayout>());
  // Gives null while the window holds no view or two, as may happen during a change of
  // conversation, and while the composer is not built yet. Callers poll it until it settles on
  // one.
  auto shownPane = [&]() -> chat::ConversationView* {
    auto panes = allOf<chat::ConversationView>(window());
    return panes.size() == 1 && panes.front()->composer() ? panes.front() : nullptr;
  };
  ASSERT_TRUE(waitFor([&] { return (pane_ = shownPane()) && pane_->conversationId() == "c4" && panel(); }));
  // Several widgets can carry the title as their name. The tile is the one that is a HoverRegion
  // and on screen.
  auto tileOf = [&](const std::string& title) -> Gtk::Widget* {
    for (Gtk::Widget* named : qv::test::findAllByName(&window(), title)) {
      if (dynamic_cast<ui::HoverRegion*>(named) && named->get_mapped()) return named;
    }
    return nullptr;
  };
  // Hides the fixture's open() inside this test. The wait assigns pane_ as it polls, so composer()
  // and panel() refer to the newly opened conversation afterwards.
  auto open = [&](const std::string& title, const std::string& id) {
    Gtk::Widget* tile = nullptr;
    ASSERT_TRUE(waitFor([&] { return (tile = tileOf(title)) != nullptr; })) << title;
    ASSERT_TRUE(qv::test::click(*tile));
    ASSERT_TRUE(waitFor([&] { return (pane_ = shownPane()) && pane_->conversationId() == id; })) << id;
  };

  suggest();
  type("đang gõ dở");
  // Nothing is being resized here: animated() is used because it moves the clock while it polls.
  // The draft has to be stored before the option is sent, so that the checks below show whether
  // the send took it away.
  ASSERT_TRUE(animated([&] { return rows("SELECT draft FROM conversations WHERE id = 'c4'")[0].text("draft") == "đang gõ dở"; }));
  ASSERT_TRUE(qv::test::click(*findByName(allOf<ReplyOptionCard>(*panel())[0], "Gửi ngay")));
  ASSERT_TRUE(waitFor([&] { return count("SELECT COUNT(*) AS n FROM outbox") == 1; }));
  EXPECT_EQ(composer().text(), "đang gõ dở");

  open("Trần Văn Minh", "c5");
  EXPECT_TRUE(waitFor([&] {
    Gtk::Widget* row = tileOf("Nguyễn Thị Hoa");
    return row && findByText(row, "Bản nháp: ") && findByText(row, "Bản nháp: ")->get_mapped() &&
           findByText(row, "đang gõ dở");
  })) << "the list row shows the kept text as the draft";
  open("Nguyễn Thị Hoa", "c4");
  EXPECT_TRUE(waitFor([&] { return composer().text() == "đang gõ dở"; })) << composer().text();
}

TEST_F(SuggestPanelTest, AFactGoesAfterWhatWasTypedWithOneSpace) {
  suggest();
  type("xin chào");
  KnowledgeFactChip& fact = *allOf<KnowledgeFactChip>(*panel())[0];
  ASSERT_TRUE(qv::test::click(fact));
  // The chip is read after the click, which relies on an insert leaving the panel open, unlike
  // filling or sending an option.
  EXPECT_TRUE(waitFor([&] { return composer().text() == "xin chào " + fact.text(); })) << composer().text();
}

TEST_F(SuggestPanelTest, TheStoredHeightIsKeptWithinItsBoundsAndADoubleClickFitsTheContent) {
  struct Case {
    std::string stored;
    int want;
  };
  suggest();
  // 2000 is cut to 620 and 50 is raised to 120. Both differ from the 420 expected at the end, so
  // each wait needs a real change of height.
  for (const Case& c : {Case{"2000", 620}, Case{"50", 120}}) {
    SCOPED_TRACE(c.stored);
    // Inserts on the first pass and updates on the second. The row is written straight to the
    // database, so the panel has to follow the stored setting and not just its own dragging.
    sql("INSERT INTO settings (setting_key, setting_value) VALUES ('ai.suggest.height', ?) "
        "ON CONFLICT(setting_key) DO UPDATE SET setting_value = excluded.setting_value",
        {c.stored});
    waitForPanelHeight(c.want);
  }
  Gtk::Widget* grab = panel()->grabBar();
  ASSERT_NE(grab, nullptr);
  ASSERT_TRUE(qv::test::doubleClick(*grab));
  EXPECT_TRUE(waitFor([&] { return settingValue("ai.suggest.height") == std::optional<std::string>(""); }));
  // Automatic: as tall as the content, at most 420 px in a 1000 px window.
  waitForPanelHeight(420);
}

// A conversation left while the window stays: the window's next resizes reach no panel.
TEST_F(SuggestPanelTest, TheWindowResizesAfterThePanelsConversationWasLeft) {
  suggest();
  // The probe has to be attached while the panel is alive. Destroying a GTK widget does not free
  // it as long as references remain, so the test waits for finalization before it resizes the
  // window.
  qv::test::FinalizeProbe gone(*panel());
  gtk_widget_destroy(GTK_WIDGET(pane_->gobj()));
  // composer() and panel() dereference pane_, so neither may be called from here on.
  pane_ = nullptr;
  ASSERT_TRUE(waitFor([&] { return gone.finalized(); }));
  // The window starts at 1000, so both steps are real changes: down to 900, then back. A panel
  // still connected to the window would be called after it was freed.
  for (const int height : {900, 1000}) {
    window().resize(720, height);
    EXPECT_TRUE(waitFor([&] { return window().get_allocated_height() == height; }));
  }
}

TEST_F(SuggestPanelTest, DraggingTheBarUpMakesThePanelTallerAndKeepsTheHeight) {
  suggest();
  Gtk::Widget* grab = panel()->grabBar();
  ASSERT_NE(grab, nullptr);
  const int before = panelHeight();
  const int x = grab->get_allocated_width() / 2;
  // From y = 6 to y = -94 is 100 px upwards. A panel 420 px tall should therefore be kept at about
  // 520; the 620 in the check below is the upper bound.
  ASSERT_TRUE(qv::test::dragPointer(*grab, x, 6, x, -94));
  // No height is stored before the drag in this test, so the mere presence of a value shows that
  // the drag was saved.
  ASSERT_TRUE(waitFor([&] { return settingValue("ai.suggest.height").has_value(); }));
  const int kept = std::stoi(settingValue("ai.suggest.height").value_or("0"));
  EXPECT_NEAR(kept, std::min(before + 100, 620), 2);
  waitForPanelHeight(kept);
}

TEST_F(SuggestPanelTest, AskingAgainTwiceShowsOnlyTheSecondAnswerAndCloseClears) {
  suggest();
  Json first = Json::parse(R"({"status": "success", "data": {"options": [{"text": "Câu trả lời thứ nhất"}]}})");
  Json second = Json::parse(R"({"status": "success", "data": {"options": [{"text": "Câu trả lời thứ hai"}]}})");
  // Each rule serves one call: the first is held, the second is answered at once. With both used
  // up, the later call for "c-other" gets the fixture's usual answer.
  fixture().server.script(Json::array({{{"path", "/api/v1/app/api-ai"}, {"action", "suggest_reply"}, {"times", 1},
                                        {"hold", "first"}, {"status", 200}, {"body", first}},
                                       {{"path", "/api/v1/app/api-ai"}, {"action", "suggest_reply"}, {"times", 1},
                                        {"status", 200}, {"body", second}}}),
                          true);
  Gtk::Widget* again = findByName(panel(), "Gợi ý lại");
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(qv::test::click(*again));
  // The second request goes through the notifier because the button that asks again is not shown
  // while a request is loading.
  notifier()->fetch({.force = true, .messageId = notifier()->value().forMessageId});
  ASSERT_TRUE(waitFor([&] { return findByText(panel(), "Câu trả lời thứ hai") != nullptr; }));
  fixture().server.control("POST", "/__control/release", {{"hold", "first"}});
  // Another call answered after the released one.
  auto other = fixture().scope->read(replySuggestionProvider("c-other"));
  other->fetch();
  ASSERT_TRUE(waitFor([&] { return !other->value().loading; }));
  settle();
  EXPECT_EQ(findByText(panel(), "Câu trả lời thứ nhất"), nullptr);
  EXPECT_NE(findByText(panel(), "Câu trả lời thứ hai"), nullptr);

  ASSERT_TRUE(qv::test::click(*findByName(panel(), "Đóng")));
  EXPECT_TRUE(animated([&] { return panelHeight() == 0; }));
  EXPECT_EQ(notifier()->value(), ReplySuggestionState{});
}

// The composer's own trigger over the conversation's real messages, switch, members and user:
// once switched on, it asks 1.2 s after a customer's message, once, and nothing after the user's.
TEST_F(SuggestPanelTest, OnceSwitchedOnTheComposerAsksByItselfAfterACustomersMessage) {
  // Collects the message ids of the suggestion requests so far, in the order the server received
  // them, and checks on the way that an automatic request carries no "force".
  auto asked = [&] {
    std::vector<std::string> ids;
    for (const Json& request : fixture().server.requests()) {
      const Json body = request.value("body", Json::object());
      if (body.value("action", "") != "suggest_reply") continue;
      EXPECT_FALSE(body.contains("force"));
      ids.push_back(body.value("message_id", ""));
    }
    return ids;
  };
  std::int64_t seq = 0;
  // Each message gets a higher seq, also used as its creation time, so it becomes the newest. The
  // wait ends once the messages provider has it in front.
  auto arrives = [&](const std::string& sender, const std::string& id) {
    ++seq;
    sql("INSERT INTO messages (client_id, server_id, conversation_id, seq, sender_id, kind, body, status, created_at, "
        "deleted) VALUES (?, ?, 'c4', ?, ?, 0, 'Cho em hỏi giá', 3, ?, 0)",
        {"k" + id, id, seq, sender, seq});
    ASSERT_TRUE(waitFor([&] {
      const auto shown = fixture().scope->read(chat::messagesProvider("c4"));
      return shown && !shown->empty() && shown->front().serverId == id;
    })) << id;
  };
  // Returns what has been asked so far without waiting for a request to arrive. That suits the
  // checks that nothing new was asked; where a request is expected, the test polls with waitFor
  // instead.
  auto after = [&](std::int64_t ms) {
    clock_->advance(ms);
    settle();
    return asked();
  };
  using Ids = std::vector<std::string>;

  arrives("u2", "m1");
  EXPECT_EQ(after(2'000), Ids{}) << "switched off by default";
  bool written = false;
  chat::setAiSuggestForConversation(*fixture().scope, "c4", true, [&] { written = true; });
  ASSERT_TRUE(waitFor([&] { return written; }));
  settle();
  // The delay counts from switching on, not from the arrival of "m1", which is long past: 1000 ms
  // is too early, and 200 ms more make the 1200.
  EXPECT_EQ(after(1'000), Ids{});
  clock_->advance(200);
  ASSERT_TRUE(waitFor([&] { return asked() == Ids{"m1"}; })) << asked().size();
  ASSERT_TRUE(waitFor([&] { return !notifier()->value().loading; }));

  arrives("1", "m2");
  EXPECT_EQ(after(2'000), Ids{"m1"}) << "nothing for the user's own message";
  arrives("u2", "m3");
  EXPECT_EQ(after(1'000), Ids{"m1"});
  clock_->advance(200);
  ASSERT_TRUE(waitFor([&] { return asked() == (Ids{"m1", "m3"}); })) << asked().size();
  ASSERT_TRUE(waitFor([&] { return !notifier()->value().loading; }));
  EXPECT_EQ(after(5'000), (Ids{"m1", "m3"})) << "once for each";
}

TEST_F(SuggestPanelTest, EnterInTheExtraFieldAsksAgainWithTheInstructionsAndKeepsThemForNextTime) {
  suggest();
  ASSERT_TRUE(qv::test::click(*findByName(panel(), "Thêm yêu cầu cho AI")));
  ASSERT_TRUE(waitFor([&] { return panel()->extraField() && panel()->extraField()->has_focus(); }));
  ASSERT_TRUE(qv::test::typeText(*panel()->extraField(), "giọng thân mật hơn"));
  // Forgets the request made by suggest(). The loop below judges the first "suggest_reply" it
  // meets, so the earlier one, without the instructions, would fail every poll.
  fixture().server.reset();
  ASSERT_TRUE(qv::test::pressKey(*panel()->extraField(), GDK_KEY_Return));
  ASSERT_TRUE(waitFor([&] {
    for (const Json& request : fixture().server.requests()) {
      const Json body = request.value("body", Json::object());
      if (body.value("action", "") == "suggest_reply") {
        // "403" is the message id the fixture's first answer named, so asking again stays with the
        // message the shown options belong to.
        return body.value("extra", "") == "giọng thân mật hơn" && body.value("force", false) &&
               body.value("message_id", "") == "403";
      }
    }
    return false;
  }));
  EXPECT_TRUE(waitFor([&] { return !notifier()->value().loading && panel()->extraField() == nullptr; }));

  // Opened again, the field holds the instructions with the cursor after them, ready to change.
  ASSERT_TRUE(qv::test::click(*findByName(panel(), "Thêm yêu cầu cho AI")));
  ASSERT_TRUE(waitFor([&] { return panel()->extraField() && panel()->extraField()->has_focus(); }));
  EXPECT_EQ(panel()->extraField()->get_text(), "giọng thân mật hơn");
  // Typing shows where the cursor is: a selected text would be replaced, and a cursor at the start
  // would put " nữa" in front.
  ASSERT_TRUE(qv::test::typeText(*panel()->extraField(), " nữa"));
  EXPECT_EQ(panel()->extraField()->get_text(), "giọng thân mật hơn nữa");
}

}  // namespace
}  // namespace qv::ai
