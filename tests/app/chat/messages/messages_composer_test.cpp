// The composer of an open conversation over a real account in a real window: Enter and Shift+Enter,
// an input method's pending text, a failed write, the draft, "@" mentions, "/" templates with the
// usage record, the picker, the AI suggestion switch, the tool row and key hint at a narrow and
// a wide width, and the widgets the picker and the emoji button free when they replace them.
#include <gdk/gdkkeysyms.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/ai/assist/suggest/suggest_notifier.h"
#include "app/chat/messages/messages_ai_switch.h"
#include "app/chat/messages/messages_composer.h"
#include "app/chat/messages/messages_composer_controls.h"
#include "app/chat/messages/messages_conversation_view.h"
#include "app/chat/messages/messages_holders.h"
#include "app/chat/messages/messages_quick_reply_manager.h"
#include "app/chat/messages/messages_quick_reply_views.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/chat/chat_input_method_test_support.h"
#include "tests/app/shell/shell_inbox_test_support.h"
#include "tests/app/shell/shell_main_ui_support.h"

namespace qv::chat {
namespace {

using qv::test::FinalizeProbe;
using qv::test::findByName;
using qv::test::findByText;

using Probes = std::vector<std::unique_ptr<FinalizeProbe>>;

// Every probe but the last one's widget is gone; the last one's is still alive.
bool onlyLastAlive(const Probes& probes) {
  // The emptiness test comes first because back() and end() - 1 need at least one element. A
  // single live probe also passes, so callers check separately that something was replaced.
  return !probes.empty() && !probes.back()->finalized() &&
         std::all_of(probes.begin(), probes.end() - 1, [](const auto& probe) { return probe->finalized(); });
}

// The first scrolled window at or below widget.
Gtk::ScrolledWindow* firstScroller(Gtk::Widget& widget) {
  // The widget itself is tested before its children, and the children in their order, so the
  // outermost scroller on the first branch wins.
  if (auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(&widget)) return scroller;
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::ScrolledWindow* found = firstScroller(*child)) return found;
    }
  }
  return nullptr;
}

// The widget's box in other's coordinates.
Gdk::Rectangle boxIn(Gtk::Widget& widget, Gtk::Widget& other) {
  // Boxes taken relative to the same widget can be compared with each other, whatever containers
  // lie in between.
  int x = 0, y = 0;
  widget.translate_coordinates(other, 0, 0, x, y);
  return Gdk::Rectangle(x, y, widget.get_allocated_width(), widget.get_allocated_height());
}
// Shared edges count as inside: a tool ending at x = 400 is within a strip 400 wide.
bool within(const Gdk::Rectangle& inner, const Gdk::Rectangle& outer) {
  return inner.get_x() >= outer.get_x() && inner.get_y() >= outer.get_y() &&
         inner.get_x() + inner.get_width() <= outer.get_x() + outer.get_width() &&
         inner.get_y() + inner.get_height() <= outer.get_y() + outer.get_height();
}

Json templatesAnswer() {
  Json items = Json::array();
  // The counts are out of order on purpose. Sorted by use they give q1 (9), q3 (7), q5 (5), q0
  // (3), q6 (2), q2 (1), q4 (0), so a list of five leaves out q2 and q4.
  const int counts[] = {3, 9, 1, 7, 0, 5, 2};
  for (int i = 0; i < 7; ++i) {
    items.push_back({{"id", "q" + std::to_string(i)},
                     {"title", "Mẫu " + std::to_string(i)},
                     {"content", "Nội dung mẫu " + std::to_string(i)},
                     {"shortcut", "m" + std::to_string(i)},
                     {"usage_count", counts[i]}});
  }
  return {{"status", "success"}, {"data", {{"quick_replies", items}, {"categories", Json::array()}}}};
}

// Fixture with a scripted chat service. Conversations must be stored before showComposer opens
// them, and the tests then check the shown widgets, the database rows and the requests the server
// received.
class ComposerTest : public shell::test::ShellWindowTest {
 protected:
  ComposerTest() : shell::test::ShellWindowTest(720, 640) {}

  void SetUp() override {
    shell::test::ShellWindowTest::SetUp();
    open();
    // The template list and the usage record get fixed answers. send_message is scripted as silent
    // instead of with a success, and the tests below read the queued outbox row and its status 0.
    fixture().server.script(Json::array(
        {Json{{"path", "/api/v1/app/api-chat"}, {"action", "get_quick_replies"}, {"status", 200}, {"body", templatesAnswer()}},
         Json{{"path", "/api/v1/app/api-chat"}, {"action", "increment_quick_reply_usage"}, {"status", 200},
              {"body", {{"status", "success"}, {"data", nullptr}}}},
         Json{{"path", "/api/v1/app/api-chat"}, {"action", "send_message"}, {"silent", true}}}));
  }

  // A missing draft is bound as SQL NULL and not as empty text, so storedDraft can tell "no draft"
  // from an empty one.
  void storeConversation(const std::string& id, int type, const std::optional<std::string>& draft = std::nullopt) {
    sql("INSERT INTO conversations (id, type, title, last_msg_at, member_count, draft) VALUES (?, ?, 'Lan Anh', 1, 3, ?)",
        {id, std::int64_t{type}, db::nullableText(draft)});
  }
  // Opens the conversation and waits for the mention button, because the pane and the composer's
  // controls may come up later than the view itself. pane_ follows the latest call.
  MessageComposer& showComposer(const std::string& id = "c1") {
    pane_ = &showView(Gtk::make_managed<ConversationView>(id));
    EXPECT_TRUE(waitFor([&] { return pane_->composer() != nullptr && findByName(pane_->composer(), "Nhắc tên (@)"); }));
    return *pane_->composer();
  }
  // The query answers through a callback that writes to a local variable, so the wait has to
  // finish before the function returns. A failed query reads as no rows, the same as an empty
  // table.
  db::DbRows rows(const std::string& text, db::DbArgs args = {}) {
    std::optional<db::DbRows> out;
    fixture().database().client().query(text, std::move(args), [&](db::DbOutcome<db::DbRows> r) {
      out = r.ok() ? r.take() : db::DbRows{};
    });
    EXPECT_TRUE(waitFor([&] { return out.has_value(); }));
    return out.value_or(db::DbRows{});
  }
  // The field needs the keyboard focus before the keys are sent, and the settle afterwards lets
  // the composer react to the text before the test looks at it.
  void type(MessageComposer& composer, const std::string& text) {
    composer.field().grab_focus();
    ASSERT_TRUE(qv::test::typeText(composer.field(), text));
    settle();
  }
  void press(MessageComposer& composer, guint key, GdkModifierType mods = GdkModifierType(0)) {
    ASSERT_TRUE(qv::test::pressKey(composer.field(), key, mods));
    settle();
  }
  // Emits the text view's own signal, so the composer sees pending text without an input method
  // running. Empty text ends the composition. Nothing is inserted into the buffer by this.
  void setPreedit(MessageComposer& composer, const char* text) {
    g_signal_emit_by_name(composer.field().gobj(), "preedit-changed", text);
  }
  // Requests without a body, or with one that is not an object, are passed over; calling value()
  // on a JSON array or string would throw.
  int requestsOf(const std::string& action) {
    int n = 0;
    for (const auto& request : fixture().server.requests()) {
      const Json body = request.value("body", Json::object());
      if (body.is_object() && body.value("action", "") == action) ++n;
    }
    return n;
  }
  // The "suggest_reply" calls that asked with "force".
  int forcedSuggestRequests() {
    int n = 0;
    for (const auto& request : fixture().server.requests()) {
      const Json body = request.value("body", Json::object());
      if (body.is_object() && body.value("action", "") == "suggest_reply" && body.value("force", false)) ++n;
    }
    return n;
  }
  // Takes the first row without looking, so the conversation must have been stored. A draft that
  // is NULL comes back as nullopt.
  std::optional<std::string> storedDraft(const std::string& id) {
    return rows("SELECT draft FROM conversations WHERE id = ?", {id})[0].text("draft");
  }

  // The window made as wide as the composer is to be, once the composer has that width.
  void widenTo(MessageComposer& composer, int width) {
    // GTK applies a resize later, through the window system, so the width is waited for before
    // anything is measured.
    window().resize(width, 640);
    ASSERT_TRUE(waitFor([&] { return composer.get_allocated_width() == width; }))
        << "the composer is " << composer.get_allocated_width() << " px wide";
    settle();
  }
  // Every control of the tool row: its buttons and the AI switch at its end.
  std::vector<Gtk::Widget*> tools(Gtk::Widget& strip) {
    // The switch is not a push button and is added after them, which makes the last element the
    // tool at the far end of the row. The scrolling test relies on that order.
    std::vector<Gtk::Widget*> all = qv::test::findAllByRole(&strip, ATK_ROLE_PUSH_BUTTON);
    if (Gtk::Widget* on = findByName(&strip, "AI gợi ý trả lời cho hội thoại này")) all.push_back(on);
    return all;
  }
  // The scrolled strip that holds the tool row.
  Gtk::ScrolledWindow& toolStrip(MessageComposer& composer) {
    // The strip has no name to search for; it is reached from the photo button as its nearest
    // scrolled ancestor.
    Gtk::Widget* photo = findByName(&composer, "Gửi ảnh");
    EXPECT_NE(photo, nullptr);
    auto* strip = photo ? dynamic_cast<Gtk::ScrolledWindow*>(photo->get_ancestor(GTK_TYPE_SCROLLED_WINDOW)) : nullptr;
    EXPECT_NE(strip, nullptr);
    return *strip;
  }
  // Each tool sits above the field, as high as it asks to be.
  void expectToolsAboveTheField(MessageComposer& composer) {
    Gtk::ScrolledWindow& strip = toolStrip(composer);
    // The field sits in a scrolled window of its own, and it is that frame's edge, not the text
    // view's, that the tools must stay above.
    Gtk::Widget* frame = composer.field().get_ancestor(GTK_TYPE_SCROLLED_WINDOW);
    ASSERT_NE(frame, nullptr);
    const Gdk::Rectangle field = boxIn(*frame, composer);
    const Gdk::Rectangle stripBox = boxIn(strip, composer);
    EXPECT_LE(stripBox.get_y() + stripBox.get_height(), field.get_y()) << "the strip ends above the field";
    auto vertical = strip.get_vadjustment();
    // The adjustment's range fits into one page, so the strip has nothing to scroll vertically and
    // hides no part of a tool that way.
    EXPECT_LE(vertical->get_upper() - vertical->get_lower(), vertical->get_page_size()) << "nothing scrolls up or down";
    for (Gtk::Widget* tool : tools(strip)) {
      SCOPED_TRACE(qv::test::accessibleName(*tool));
      const Gdk::Rectangle box = boxIn(*tool, composer);
      int minimum = 0, natural = 0, wide = 0;
      // The width is held against the natural width and the height against the minimum height for
      // that width. A tool may thus be lower than it would like, but not narrower.
      tool->get_preferred_width(minimum, wide);
      EXPECT_GE(box.get_width(), wide) << "not squeezed sideways";
      tool->get_preferred_height_for_width(box.get_width(), minimum, natural);
      EXPECT_GE(box.get_height(), minimum) << "not squeezed";
      EXPECT_GE(box.get_y(), stripBox.get_y());
      EXPECT_LE(box.get_y() + box.get_height(), stripBox.get_y() + stripBox.get_height()) << "not cut at the bottom";
      EXPECT_LE(box.get_y() + box.get_height(), field.get_y()) << "not over the field";
    }
  }

  bool aiSuggestOn(const std::string& id) {
    // Pending view rebuilds are run first, so that the value read reflects the latest change to
    // the settings.
    View::rebuildDirtyViews();
    return fixture().scope->read(aiSuggestEnabledProvider(id));
  }

  ConversationView* pane_ = nullptr;
};

TEST_F(ComposerTest, EnterSendsShiftEnterBreaksTheLineAndAPendingInputMethodSendsNothing) {
  storeConversation("c1", 0);
  MessageComposer& composer = showComposer();
  type(composer, "Chào");
  press(composer, GDK_KEY_Return, GDK_SHIFT_MASK);
  type(composer, "bạn");
  EXPECT_EQ(composer.text(), "Chào\nbạn");

  // With text pending, Enter belongs to the input method. If the composer took it, an unfinished
  // word would be sent.
  setPreedit(composer, "ng");
  press(composer, GDK_KEY_Return);
  settle();
  EXPECT_TRUE(rows("SELECT client_id FROM messages").empty()) << "the input method still composes";
  setPreedit(composer, "");

  press(composer, GDK_KEY_Return);
  // The write runs in the background, so the outbox row is waited for before the message is read.
  ASSERT_TRUE(waitFor([&] { return rows("SELECT client_id FROM outbox").size() == 1; }));
  const db::DbRows message = rows("SELECT body, status, client_id FROM messages");
  ASSERT_EQ(message.size(), 1u);
  EXPECT_EQ(message[0].text("body"), "Chào\nbạn");
  EXPECT_EQ(message[0].integer("status"), 0);
  // The queue carries its own copy of kind and body, so the payload is checked as well as the
  // message row.
  const Json payload = Json::parse(rows("SELECT payload FROM outbox")[0].text("payload").value_or("{}"));
  EXPECT_EQ(payload.value("kind", ""), "text");
  EXPECT_EQ(payload.value("body", ""), "Chào\nbạn");
  EXPECT_EQ(composer.text(), "");

  // The text is not empty but has nothing besides spaces. The message sent above stays the only
  // one.
  type(composer, "   ");
  press(composer, GDK_KEY_Return);
  EXPECT_EQ(rows("SELECT client_id FROM messages").size(), 1u) << "spaces send nothing";
}

TEST_F(ComposerTest, AFailedWriteGivesTheTextAndTheReplyBack) {
  storeConversation("c1", 0);
  // The answered message is stored too, so the quote above the field has a real message behind it.
  sql("INSERT INTO messages (client_id, server_id, conversation_id, seq, sender_id, kind, body, status, created_at, deleted) "
      "VALUES ('m1', 's1', 'c1', 1, 'u2', 0, 'Câu hỏi', 3, 1, 0)");
  MessageComposer& composer = showComposer();
  store::MessageRow target;
  target.clientId = "m1";
  target.serverId = "s1";
  target.senderId = "u2";
  target.body = "Câu hỏi";
  auto replies = fixture().scope->read(replyTargetProvider("c1"));
  replies->set(target);
  settle();
  EXPECT_TRUE(waitFor([&] { return findByText(&composer, "Câu hỏi") != nullptr; }));
  // The trigger aborts each insert into messages, which makes the send fail inside the database
  // and not in the network.
  sql("CREATE TRIGGER refuse_messages BEFORE INSERT ON messages BEGIN SELECT RAISE(ABORT, 'refused'); END");
  type(composer, "Báo giá");
  press(composer, GDK_KEY_Return);
  EXPECT_TRUE(waitFor([&] { return composer.text() == "Báo giá"; }));
  // The field and the reply are given back together: text without its target would go out as an
  // ordinary message on the next try.
  EXPECT_TRUE(replies->value().has_value());
  EXPECT_EQ(replies->value()->serverId, std::optional<std::string>("s1"));

  sql("DROP TRIGGER refuse_messages");
  // The same text is sent again without typing, which shows that what was given back is complete
  // and usable.
  press(composer, GDK_KEY_Return);
  ASSERT_TRUE(waitFor([&] { return rows("SELECT reply_to FROM messages WHERE body = 'Báo giá'").size() == 1; }));
  EXPECT_EQ(rows("SELECT reply_to FROM messages WHERE body = 'Báo giá'")[0].text("reply_to"), "s1");
  // The target is let go once the write has succeeded, in contrast to the failed try above.
  EXPECT_FALSE(replies->value().has_value());
}

TEST_F(ComposerTest, TheDraftIsKeptHalfASecondAfterTypingAndWhenTheConversationIsLeft) {
  storeConversation("c1", 0);
  storeConversation("c2", 0, std::string("Nháp cũ"));
  MessageComposer& first = showComposer("c1");
  type(first, "Nháp");
  // Both sides of the half second: after 499 ms nothing is stored, and one more millisecond makes
  // 500 and writes the draft.
  clock_->advance(499);
  settle();
  EXPECT_EQ(storedDraft("c1"), std::nullopt);
  clock_->advance(1);
  EXPECT_TRUE(waitFor([&] { return storedDraft("c1") == std::optional<std::string>("Nháp"); }));

  // The clock is not advanced after this typing, so the second draft can be stored just by leaving
  // the conversation and not by the timer.
  type(first, " mới");
  window().remove();  // the conversation is left before the half second
  settle();
  EXPECT_TRUE(waitFor([&] { return storedDraft("c1") == std::optional<std::string>("Nháp mới"); }));

  MessageComposer& again = showComposer("c1");
  EXPECT_TRUE(waitFor([&] { return again.text() == "Nháp mới"; }));
  window().remove();
  settle();
  // This draft was put in the database before the view opened, so it shows the loading by itself,
  // apart from any saving.
  MessageComposer& other = showComposer("c2");
  EXPECT_TRUE(waitFor([&] { return other.text() == "Nháp cũ"; }));
}

TEST_F(ComposerTest, MentionsOfferMembersButNeverTheUser) {
  storeConversation("c1", 1);
  // Two of the three names match "ng", the user's own (id 1) and u2's. A single row in the list
  // therefore proves that the user was left out.
  sql("INSERT INTO users (id, name) VALUES ('1', 'Nguyễn Chính Mình'), ('u2', 'Nguyễn Văn A'), ('u3', 'Lê Bình')");
  sql("INSERT INTO members (conversation_id, user_id, role) VALUES ('c1', '1', 2), ('c1', 'u2', 0), ('c1', 'u3', 0)");
  MessageComposer& composer = showComposer();
  type(composer, "hi @ng");
  ASSERT_TRUE(waitFor([&] { return composer.shownMembers().size() == 1; }));
  EXPECT_EQ(composer.shownMembers()[0].first.id, "u2");
  // Escape closes the list but leaves the text alone. The next change to the query, "ngu" and then
  // "ng" again, brings it back.
  press(composer, GDK_KEY_Escape);
  EXPECT_TRUE(waitFor([&] { return composer.shownMembers().empty(); }));
  type(composer, "u");
  ASSERT_TRUE(waitFor([&] { return composer.shownMembers().size() == 1; })) << "typing shows the list again";
  press(composer, GDK_KEY_BackSpace);
  ASSERT_TRUE(waitFor([&] { return composer.shownMembers().size() == 1; }));
  // Enter has two meanings: with the list open it picks the highlighted row, and with the list
  // closed it sends the message.
  press(composer, GDK_KEY_Return);
  EXPECT_EQ(composer.text(), "hi @Nguyễn Văn A ");
  EXPECT_TRUE(rows("SELECT client_id FROM messages").empty()) << "Enter chose the member";
}

// A real input method composes (its pending text shown) while a popup list is open: Down, Tab and
// Enter are its keys, so the list neither moves nor picks, and Enter commits the composed letter.
TEST_F(ComposerTest, EnterWhileAPreeditStringIsShownInThePopupInsertsNoMention) {
  storeConversation("c1", 1);
  sql("INSERT INTO users (id, name) VALUES ('u2', 'Nguyễn Văn A'), ('u3', 'Lê Bình')");
  sql("INSERT INTO members (conversation_id, user_id, role) VALUES ('c1', 'u2', 0), ('c1', 'u3', 0)");
  MessageComposer& composer = showComposer();
  // The templates come from the cached answer, so the test waits until it is stored; "/" typed
  // before that could find nothing to list.
  ASSERT_TRUE(waitFor([&] { return settingValue(kQuickRepliesCacheKey).has_value(); }));
  struct Case {
    const char* typed;
    const char* committed;  // the text once Enter has committed "é"
    bool members;
  };
  for (const Case& c : {Case{"hi @", "hi @é", true}, Case{"/", "/é", false}}) {
    SCOPED_TRACE(c.typed);
    // The field is emptied between the cases, because "/" opens the template list just when it is
    // the first character.
    composer.field().get_buffer()->set_text("");
    type(composer, c.typed);
    auto listed = [&] { return c.members ? composer.shownMembers().size() : composer.shownTemplates().size(); };
    // At least two rows are needed: with one, a Down that wrongly reached the list could not move
    // the highlight, and the check below would prove nothing.
    ASSERT_TRUE(waitFor([&] { return listed() >= 2; }));
    // e9 is the hexadecimal code point of "é" (U+00E9). The digits stay pending text until Enter
    // commits them as one letter.
    ASSERT_TRUE(qv::test::startHexComposition(composer.field(), "e9"));
    settle();
    for (guint key : {GDK_KEY_Down, GDK_KEY_Tab}) {
      press(composer, key);
      EXPECT_EQ(composer.highlightIndex(), 0) << gdk_keyval_name(key) << " went to the input method";
      EXPECT_EQ(composer.text(), c.typed);
    }
    press(composer, GDK_KEY_Return);
    EXPECT_EQ(composer.text(), c.committed) << "the composed letter, not a pick";
    EXPECT_TRUE(rows("SELECT client_id FROM messages").empty());
  }
  // No template was picked in either case, so no use may have been counted.
  EXPECT_EQ(requestsOf("increment_quick_reply_usage"), 0);
}

TEST_F(ComposerTest, SlashListsTheFiveMostUsedTemplatesAndAPickIsCounted) {
  storeConversation("c1", 0);
  MessageComposer& composer = showComposer();
  ASSERT_TRUE(waitFor([&] { return settingValue(kQuickRepliesCacheKey).has_value(); }));
  type(composer, "/");
  ASSERT_TRUE(waitFor([&] { return composer.shownTemplates().size() == 5; }));
  std::vector<std::string> ids;
  for (const auto& t : composer.shownTemplates()) ids.push_back(t.id);
  // The five highest counts in order: 9, 7, 5, 3 and 2. The templates with 1 and 0 uses fall off
  // the end.
  EXPECT_EQ(ids, (std::vector<std::string>{"q1", "q3", "q5", "q0", "q6"}));
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("composer-popups-light"));
  // The highlight goes from 0 to 1, back to 0, and then wraps to 4, the last of five rows. One
  // more Down wraps it to 0 again, so Enter picks the first template.
  press(composer, GDK_KEY_Down);
  press(composer, GDK_KEY_Up);
  press(composer, GDK_KEY_Up);
  EXPECT_EQ(composer.highlightIndex(), 4) << "up from the first row is the last";
  press(composer, GDK_KEY_Down);
  EXPECT_EQ(composer.highlightIndex(), 0);
  press(composer, GDK_KEY_Return);
  // The content takes the place of the "/" that opened the list; nothing is sent by the pick.
  EXPECT_EQ(composer.text(), "Nội dung mẫu 1");
  EXPECT_TRUE(waitFor([&] { return requestsOf("increment_quick_reply_usage") == 1; }));
  for (const auto& request : fixture().server.requests()) {
    const Json body = request.value("body", Json::object());
    if (body.is_object() && body.value("action", "") == "increment_quick_reply_usage") {
      EXPECT_EQ(body.value("reply_id", ""), "q1");
    }
  }
  // The text no longer starts with a slash, so further typing must not open the list again.
  type(composer, " x");
  EXPECT_TRUE(composer.shownTemplates().empty());
}

TEST_F(ComposerTest, ThePickerFiltersAndItsPickReplacesTheText) {
  storeConversation("c1", 0);
  MessageComposer& composer = showComposer();
  ASSERT_TRUE(waitFor([&] { return settingValue(kQuickRepliesCacheKey).has_value(); }));
  // There is text in the field before the picker opens, so the result below shows that a pick
  // replaces it and does not add to it.
  type(composer, "đã gõ");
  Gtk::Widget* button = findByName(&composer, "Tin nhắn nhanh (gõ /)");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(qv::test::click(*button));
  QuickReplyPopover* menu = composer.quickReplyMenu();
  // The panel is made for the opening, so it is read after the wait and not straight after the
  // click.
  ASSERT_TRUE(waitFor([&] { return menu->open() && menu->panel() != nullptr; }));
  QuickReplyPickerPanel& panel = *menu->panel();
  EXPECT_EQ(panel.get_allocated_width(), 380);
  panel.search().set_text("không có");
  EXPECT_TRUE(waitFor([&] { return findByText(&panel, "Không có mẫu phù hợp") != nullptr; }));
  // The capital letter also tests the folding of case: "M5" has to find the shortcut "m5".
  panel.search().set_text("M5");
  Gtk::Widget* row = nullptr;
  ASSERT_TRUE(waitFor([&] { return (row = findByName(&panel, "Mẫu 5")) != nullptr && row->get_mapped(); }));
  settle();
  // The row is made focusable and given the focus, so that Enter goes to it and not to the search
  // field.
  row->set_can_focus(true);
  row->grab_focus();
  ASSERT_TRUE(qv::test::pressKey(*row, GDK_KEY_Return));
  EXPECT_TRUE(waitFor([&] { return !menu->open(); }));
  EXPECT_EQ(composer.text(), "Nội dung mẫu 5");
  EXPECT_TRUE(waitFor([&] { return requestsOf("increment_quick_reply_usage") == 1; }));
}

TEST_F(ComposerTest, ManageClosesThePickerAndOpensTheManager) {
  storeConversation("c1", 0);
  MessageComposer& composer = showComposer();
  Gtk::Widget* button = findByName(&composer, "Tin nhắn nhanh (gõ /)");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(qv::test::click(*button));
  QuickReplyPopover* menu = composer.quickReplyMenu();
  ASSERT_TRUE(waitFor([&] { return menu->open() && menu->panel() != nullptr; }));
  Gtk::Widget* manage = findByName(menu->panel(), "Quản lý");
  ASSERT_NE(manage, nullptr);
  ASSERT_TRUE(qv::test::click(*manage));
  QuickReplyManagerDialog* manager = nullptr;
  // The manager is a top-level window of its own, not a child of the test window, so it is looked
  // for among the visible toplevels.
  EXPECT_TRUE(waitFor([&] {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (auto* found = dynamic_cast<QuickReplyManagerDialog*>(w); found && w->get_visible()) manager = found;
    }
    return manager != nullptr;
  }));
  EXPECT_TRUE(waitFor([&] { return !menu->open(); }));
  // A manager left open would stay among the toplevels of the process, so the test closes what it
  // opened.
  if (manager) manager->close();
  settle();
}

// Each key in the picker's search adds to the search and builds a new list, and each opening makes
// a new panel: the ones they replace are freed, so no old panel keeps watching the templates.
TEST_F(ComposerTest, TypingInThePickerAndReopeningItFreeTheListsAndPanelsTheyReplace) {
  storeConversation("c1", 0);
  MessageComposer& composer = showComposer();
  ASSERT_TRUE(waitFor([&] { return settingValue(kQuickRepliesCacheKey).has_value(); }));
  Gtk::Widget* button = findByName(&composer, "Tin nhắn nhanh (gõ /)");
  ASSERT_NE(button, nullptr);
  // The probes outlive the widgets they watch. Each opening adds one, and at the end all but the
  // last must report their panel as freed.
  Probes panels;
  for (int opening = 0; opening < 3; ++opening) {
    SCOPED_TRACE("opening " + std::to_string(opening + 1));
    ASSERT_TRUE(qv::test::click(*button));
    QuickReplyPopover* menu = composer.quickReplyMenu();
    ASSERT_TRUE(waitFor([&] { return menu->open() && menu->panel() && findByName(menu->panel(), "Mẫu 0"); }));
    QuickReplyPickerPanel& panel = *menu->panel();
    // A new panel starts with an empty search; text carried over from the last opening would point
    // to a panel that was kept.
    EXPECT_EQ(panel.search().get_text(), "");
    panels.push_back(std::make_unique<FinalizeProbe>(panel));

    Probes lists;
    Gtk::Widget* lastShown = nullptr;
    const auto noteShownList = [&] {
      Gtk::ScrolledWindow* scroller = firstScroller(panel);
      Gtk::Widget* shown = scroller ? scroller->get_child() : nullptr;
      ASSERT_NE(shown, nullptr);
      // An equal address does not prove an equal widget, since a new list may be allocated where
      // the freed one was; the finalized flag settles that. On the first call lastShown is null,
      // so back() is not reached on an empty vector.
      if (shown != lastShown || lists.back()->finalized()) lists.push_back(std::make_unique<FinalizeProbe>(*shown));
      lastShown = shown;
    };
    noteShownList();
    // One key at a time, with a look after each, because several keys at once could hide a list
    // that was built and replaced in between.
    for (const char* key : {"k", "h", "o", "n", "g"}) {
      ASSERT_TRUE(qv::test::typeText(panel.search(), key));
      settle();
      noteShownList();
    }
    EXPECT_EQ(panel.search().get_text(), "khong") << "each key adds to what was typed";
    EXPECT_TRUE(waitFor([&] { return findByText(&panel, "Không có mẫu phù hợp") != nullptr; }));
    // Five presses undo the five letters, which widens the result again and replaces the lists in
    // the other direction.
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(qv::test::pressKey(panel.search(), GDK_KEY_BackSpace));
      settle();
      noteShownList();
    }
    EXPECT_TRUE(waitFor([&] { return findByName(&panel, "Mẫu 6") != nullptr; }));
    if (opening == 2) qv::test::saveScreenshot(window(), qv::test::screenshotPath("composer-picker-reopened"));
    // Guards the check after it: with a single probe onlyLastAlive would pass although nothing had
    // been replaced.
    EXPECT_GT(lists.size(), 1u) << "the keys rebuilt the list";
    EXPECT_TRUE(waitFor([&] { return onlyLastAlive(lists); })) << "a list the search replaced is still alive";

    ASSERT_TRUE(qv::test::pressKey(panel.search(), GDK_KEY_Escape));
    ASSERT_TRUE(waitFor([&] { return !menu->open(); }));
  }
  EXPECT_TRUE(waitFor([&] { return onlyLastAlive(panels); })) << "a panel of an earlier opening is still alive";
}

// The emoji button shows a new glyph each time its menu opens or closes; the old one is freed.
TEST_F(ComposerTest, OpeningAndClosingTheEmojiMenuFreesTheGlyphsItReplaces) {
  storeConversation("c1", 0);
  MessageComposer& composer = showComposer();
  auto* emoji = dynamic_cast<EmojiMenuButton*>(findByName(&composer, "Biểu tượng cảm xúc"));
  ASSERT_NE(emoji, nullptr);
  Probes glyphs;
  // The closed button's first glyph is watched as well. With two more per round that makes 1 + 3 x
  // 2 = 7 probes, of which the first six must be gone at the end.
  glyphs.push_back(std::make_unique<FinalizeProbe>(*emoji->get_child()));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    ASSERT_TRUE(qv::test::click(*emoji));
    ASSERT_TRUE(waitFor([&] { return emoji->menuOpen(); }));
    ASSERT_NE(emoji->get_child(), nullptr);
    glyphs.push_back(std::make_unique<FinalizeProbe>(*emoji->get_child()));
    // The key goes to the menu and not to the button, as the open menu is what Escape has to
    // close.
    ASSERT_TRUE(qv::test::pressKey(*emoji->menu(), GDK_KEY_Escape));
    ASSERT_TRUE(waitFor([&] { return !emoji->menuOpen(); }));
    ASSERT_NE(emoji->get_child(), nullptr);
    glyphs.push_back(std::make_unique<FinalizeProbe>(*emoji->get_child()));
  }
  EXPECT_TRUE(waitFor([&] { return onlyLastAlive(glyphs); })) << "a glyph the button replaced is still alive";
  EXPECT_TRUE(emoji->get_child()->get_mapped());
}

TEST_F(ComposerTest, SuggestNowTurnsTheSwitchOnAndAsksForASuggestion) {
  storeConversation("c1", 2);
  MessageComposer& composer = showComposer();
  Gtk::Widget* chip = nullptr;
  ASSERT_TRUE(waitFor([&] { return (chip = findByName(&composer, "AI gợi ý")) != nullptr; }));
  ASSERT_TRUE(qv::test::click(*chip));
  Gtk::Widget* now = nullptr;
  ASSERT_TRUE(waitFor([&] { return (now = findByName(&window(), "Gợi ý ngay")) != nullptr || composer.get_toplevel() == nullptr; }));
  auto* toggle = dynamic_cast<AiSuggestToggle*>(chip->get_ancestor(AiSuggestToggle::get_type()));
  if (!now && toggle && toggle->panelMenu()) now = findByName(toggle->panelMenu(), "Gợi ý ngay");
  ASSERT_NE(now, nullptr);
  ASSERT_TRUE(qv::test::click(*now));
  // The conversation had no switch value of its own, so asking for a suggestion also stores "1"
  // for it.
  EXPECT_TRUE(waitFor([&] { return settingValue(aiSuggestKey("c1")) == std::optional<std::string>("1"); }));
  // Just the requests with the force flag are counted, so an automatic suggestion request set off
  // by the switch does not disturb the number.
  EXPECT_TRUE(waitFor([&] { return forcedSuggestRequests() == 1; }));
}

// The chip's menu stands 8 px above the chip, holding only the settings panel, clipped to the
// menu's rounded corners.
TEST_F(ComposerTest, TheChipsMenuOpensEightPixelsAboveItWithOnlyTheSettingsPanel) {
  storeConversation("c1", 2);
  MessageComposer& composer = showComposer();
  Gtk::Widget* face = nullptr;
  ASSERT_TRUE(waitFor([&] { return (face = findByName(&composer, "AI gợi ý")) != nullptr; }));
  auto* toggle = dynamic_cast<AiSuggestToggle*>(face->get_ancestor(AiSuggestToggle::get_type()));
  ASSERT_NE(toggle, nullptr);
  ASSERT_TRUE(qv::test::click(*face));
  ASSERT_TRUE(waitFor([&] { return toggle->panelMenu() && toggle->panelMenu()->get_mapped(); }));
  Gtk::Popover& menu = *toggle->panelMenu();
  // The menu can be mapped before its panel is, so events are run inside the condition until the
  // panel shows.
  ASSERT_TRUE(waitFor([&] {
    settle();
    return !shell::test::mappedOfType<AiSuggestSettingsPanel>(menu).empty();
  }));
  auto* content = menu.get_child();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(shell::test::mappedOfType<AiSuggestSettingsPanel>(menu).size(), 1u);
  auto* holder = dynamic_cast<Gtk::Container*>(content);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->get_children().size(), 1u) << "the panel alone";
  EXPECT_EQ(menu.get_position(), Gtk::POS_TOP);
  // In the window's coordinates: the menu's content ends inside its 1 px border, 8 px over the chip.
  Gtk::Widget& top = *toggle->get_toplevel();
  // Positions can be translated only between widgets of one toplevel; this check is what makes the
  // distances below meaningful.
  ASSERT_EQ(content->get_toplevel(), &top) << "a popover draws in its window";
  int x = 0, contentBottom = 0, chip = 0;
  // Translates the content's lower edge, y = its height, into window coordinates. x is needed by
  // the call and not used.
  ASSERT_TRUE(content->translate_coordinates(top, 0, content->get_allocated_height(), x, contentBottom));
  ASSERT_TRUE(toggle->get_child()->translate_coordinates(top, 0, 0, x, chip));
  // The border lies outside the content, so its 1 px is added to reach the menu's outer edge
  // before the gap to the chip is taken.
  const int menuBottom = contentBottom + 1;
  EXPECT_EQ(chip - menuBottom, 8);
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("suggest-chip-menu-light"));
  menu.popdown();
  EXPECT_TRUE(waitFor([&] { return !menu.get_mapped(); }));
}

// With the default on and no switch of its own the chip shows on. Of the conversation's suggestion
// it follows only the loading flag: any other change leaves the chip as it was built; loading
// puts a ring where the glyph was, until loading ends.
TEST_F(ComposerTest, TheChipFollowsTheDefaultAndRebuildsOnlyWhenLoadingChanges) {
  storeConversation("c1", 2);
  // The default is stored before the composer is shown, and c1 gets no value of its own, so "on"
  // can come from nowhere else.
  sql("INSERT INTO settings (setting_key, setting_value) VALUES ('ai.suggest.default', '1')");
  MessageComposer& composer = showComposer();
  AiSuggestToggle* toggle = nullptr;
  // Reads the chip through toggle on each call, because the chip is replaced when it is rebuilt.
  // Before the toggle is found it gives an empty text, which lets it be polled.
  auto chipTip = [&] {
    Gtk::Widget* chip = toggle ? toggle->get_child() : nullptr;
    return chip ? std::string(chip->get_tooltip_text()) : std::string();
  };
  ASSERT_TRUE(waitFor([&] {
    Gtk::Widget* face = findByName(&composer, "AI gợi ý");
    toggle = face ? dynamic_cast<AiSuggestToggle*>(face->get_ancestor(AiSuggestToggle::get_type())) : nullptr;
    return chipTip() == "AI gợi ý trả lời: đang bật — bấm chữ để cấu hình";
  }));
  auto rings = [&] { return shell::test::mappedOfType<Gtk::Spinner>(*toggle).size(); };
  EXPECT_EQ(rings(), 0u);
  std::shared_ptr<ai::ReplySuggestionNotifier> suggestion = fixture().scope->read(ai::replySuggestionProvider("c1"));
  struct Change {
    const char* what;
    std::function<void(ai::ReplySuggestionState&)> edit;
  };
  // Each entry changes one field other than loading. The edits start from the current state and so
  // add up, and the label in front names the guilty field on failure.
  const std::vector<Change> changes{
      {"the provider", [](ai::ReplySuggestionState& s) { s.providerLabel = "Trợ lý · m1"; }},
      {"the summary", [](ai::ReplySuggestionState& s) { s.summary = "Khách hỏi size"; }},
      {"a failure", [](ai::ReplySuggestionState& s) { s.error = "Không gợi ý được"; }},
      {"the message", [](ai::ReplySuggestionState& s) { s.forMessageId = "m9"; }},
      {"the knowledge", [](ai::ReplySuggestionState& s) { s.knowledgeSearched = true; }},
  };
  for (const Change& change : changes) {
    // The probe watches the present chip. A rebuild would free it, so a chip that is still alive
    // means none took place.
    FinalizeProbe built(*toggle->get_child());
    ai::ReplySuggestionState next = suggestion->value();
    change.edit(next);
    suggestion->set(next);
    settle();
    // Pending rebuilds are forced before looking; otherwise an unwanted rebuild could still be
    // waiting and the check would pass too early.
    View::rebuildDirtyViews();
    settle();
    EXPECT_FALSE(built.finalized()) << change.what;
  }
  FinalizeProbe beforeLoading(*toggle->get_child());
  // The counterpart to the loop: the same kind of probe must now report a freed chip, which shows
  // that the probes would have noticed a rebuild.
  suggestion->set(suggestion->value().copyWith(true));
  EXPECT_TRUE(waitFor([&] { return beforeLoading.finalized() && rings() == 1; })) << "loading shows a ring";
  EXPECT_EQ(chipTip(), "AI gợi ý trả lời: đang bật — bấm chữ để cấu hình");
  suggestion->set(suggestion->value().copyWith(false));
  EXPECT_TRUE(waitFor([&] { return rings() == 0; })) << "the glyph is back";
}

TEST_F(ComposerTest, TheConversationsOwnSwitchWinsOverTheDefault) {
  storeConversation("c1", 2);
  storeConversation("c2", 2);
  // c2 has a stored but empty value and c1 has none at all; both must count as no choice made.
  sql("INSERT INTO settings (setting_key, setting_value) VALUES ('ai.suggest.default', '1'), ('ai.suggest.c2', '')");
  Scope& scope = *fixture().scope;
  auto enabled = [&](const std::string& id) {
    View::rebuildDirtyViews();
    return scope.read(aiSuggestEnabledProvider(id));
  };
  EXPECT_TRUE(waitFor([&] { return enabled("c1") && enabled("c2"); })) << "an empty value follows the default";
  setAiSuggestForConversation(scope, "c1", false);
  EXPECT_TRUE(waitFor([&] { return !enabled("c1"); }));
  EXPECT_EQ(settingValue(aiSuggestKey("c1")), std::optional<std::string>("0"));
  // The "0" written for c1 is its own, so the default and with it c2 stay on.
  EXPECT_TRUE(enabled("c2"));
}

// The tool row over a customer conversation, its widest, at widths from a phone's to a wide pane:
// the hint shows only whole (never cut to "…") and never below 420 px; the tools are never cut:
// where they do not fit, a wheel turn scrolls them sideways, so every one of them can be seen,
// and the last one used with the pointer; they never reach over the field.
TEST_F(ComposerTest, TheToolRowScrollsWhenNarrowAndTheHintShowsOnlyWhole) {
  storeConversation("c1", 2);
  MessageComposer& composer = showComposer();
  ASSERT_TRUE(waitFor([&] { return findByName(&composer, "AI gợi ý trả lời cho hội thoại này") != nullptr; }));
  struct Case {
    int width;
    bool hintShown;
    bool scrolls;
  };
  // At 600 px the hint is absent although that is above 420: it would not fit whole beside the
  // tools. The second 700 shows that widening again brings the hint back and ends the scrolling.
  for (const Case& c : {Case{700, true, false}, Case{600, false, false}, Case{400, false, false},
                        Case{320, false, true}, Case{700, true, false}}) {
    SCOPED_TRACE(c.width);
    widenTo(composer, c.width);
    // The hint shows while the field has the keyboard, which needs the window active.
    window().present();
    composer.field().grab_focus();
    ASSERT_TRUE(waitFor([&] { return window().is_active() && composer.field().has_focus(); }));
    settle();
    Gtk::Label* hint = composer.keyHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->get_text(), "Enter gửi · Shift + Enter xuống dòng");
    EXPECT_EQ(hint->get_mapped(), c.hintShown);
    Gtk::ScrolledWindow& strip = toolStrip(composer);
    // The strip's visible area in its own coordinates. boxIn shifts with the scrolling, so a tool
    // scrolled out of view falls outside this box.
    const Gdk::Rectangle view(0, 0, strip.get_allocated_width(), strip.get_allocated_height());
    if (c.hintShown) {
      // A widget can be mapped and still be transparent, so the opacity is checked as well as the
      // mapping.
      EXPECT_EQ(hint->get_opacity(), 1);
      int minimum = 0, natural = 0;
      hint->get_preferred_width(minimum, natural);
      EXPECT_GE(hint->get_allocated_width(), natural);
      EXPECT_FALSE(hint->get_layout()->is_ellipsized());
      EXPECT_TRUE(within(boxIn(*hint, strip), view)) << "the hint is wholly in view";
    }
    auto sideways = strip.get_hadjustment();
    // The strip can scroll when its content is wider than one page of it; an equal width still
    // counts as fitting.
    EXPECT_EQ(sideways->get_upper() - sideways->get_lower() > sideways->get_page_size(), c.scrolls);
    expectToolsAboveTheField(composer);
    if (c.width == 400 || c.width == 700) {
      for (const auto& [brightness, theme] :
           {std::pair{ui::Brightness::light, "light"}, {ui::Brightness::dark, "dark"}}) {
        ui::installAppTheme(brightness);
        settle();
        screenshot("composer-" + std::to_string(c.width) + "-" + theme);
      }
      // Back to the light theme, so the measurements below and at the next width do not depend on
      // which picture came last.
      ui::installAppTheme(ui::Brightness::light);
      settle();
    }

    const std::vector<Gtk::Widget*> all = tools(strip);
    ASSERT_FALSE(all.empty());
    Gtk::Widget& last = *all.back();
    // Gathered over all turns, because a tool that is in view at the start may have left by the
    // time the last one appears.
    std::vector<bool> seen(all.size(), false);
    auto look = [&] {
      for (std::size_t i = 0; i < all.size(); ++i) seen[i] = seen[i] || within(boxIn(*all[i], strip), view);
    };
    look();
    EXPECT_EQ(within(boxIn(last, strip), view), !c.scrolls) << "the last tool is in view from the start";
    // Where everything fits the loop does not run at all. The limit of 40 turns makes a strip that
    // refuses to scroll fail the check below instead of looping forever.
    for (int turn = 0; turn < 40 && !within(boxIn(last, strip), view); ++turn) {
      ASSERT_TRUE(qv::test::scrollWheel(strip, 1));
      look();
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
      EXPECT_TRUE(seen[i]) << qv::test::accessibleName(*all[i]) << " came into view";
    }
    ASSERT_TRUE(within(boxIn(last, strip), view));
    // The position has moved exactly in the case that needed scrolling, so a wide row stays where
    // it was.
    EXPECT_EQ(sideways->get_value() > sideways->get_lower(), c.scrolls);
    expectToolsAboveTheField(composer);
    if (c.scrolls) {
      // Off the strip, so no tool's tooltip comes up while the picture is taken.
      Gtk::Widget* empty = qv::test::findByText(&window(), "Chưa có tin nhắn nào");
      ASSERT_NE(empty, nullptr);
      ASSERT_TRUE(qv::test::movePointer(*empty));
      settle();
      screenshot("composer-" + std::to_string(c.width) + "-scrolled-light");
    }

    // The switch keeps its state from one width to the next, so the click is judged by a change
    // and not by a fixed value.
    const bool before = aiSuggestOn("c1");
    ASSERT_TRUE(qv::test::click(last));
    EXPECT_TRUE(waitFor([&] { return aiSuggestOn("c1") != before; })) << "the last tool's switch turned";
    // Back to the start of the row, since the next width checks which tools are in view before any
    // scrolling.
    sideways->set_value(sideways->get_lower());
  }
}

}  // namespace
}  // namespace qv::chat
