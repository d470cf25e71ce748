// The conversation info panel over a real account in a real window, against the scripted
// server: a group's members with their order, presence refreshes and removal; the pictures
// preview, the links preview and the clean-up of downloaded files; and a new group from a direct
// conversation whose picker keeps a person the user took out unchosen.
#include <gtkmm/label.h>
#include <gtkmm/revealer.h>
#include <gtkmm/window.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/channels/care/care_ui_labels_dialog.h"
#include "app/chat/conversations/conversations_info_pieces.h"
#include "app/chat/conversations/conversations_people_picker.h"
#include "app/chat/info/info_local_data.h"
#include "app/chat/info/info_media.h"
#include "app/chat/info/info_members.h"
#include "app/chat/info/info_panel.h"
#include "app/chat/info/info_presence.h"
#include "app/chat/info/info_section.h"
#include "app/chat/info/info_slide_in.h"
#include "app/session/session_holders.h"
#include "app/shell/shell_holders.h"
#include "app/shell/shell_shortcuts.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "tests/app/shell/shell_inbox_test_support.h"
#include "tests/support/loop/test_loop.h"
#include "tests/app/shell/shell_main_ui_support.h"

namespace qv::chat {
namespace {

namespace fs = std::filesystem;
using qv::test::findByName;
using qv::test::findByText;
using shell::test::localMillis;
using shell::test::mappedOfType;

// The scripted answers for the chat calls share this path, so the action is what tells them apart.
constexpr const char* kChatPath = "/api/v1/app/api-chat";

// Wraps data in the envelope that the scripted answers and the cached employee list use.
Json success(Json data) { return {{"status", "success"}, {"data", std::move(data)}}; }

// The panel where the chat area puts it: inside the screen's message-bar host.
class PanelHost : public View {
 public:
  explicit PanelHost(std::string id) : id_(std::move(id)) {}
  // Null until build() has run; read it only after the host has been shown.
  ConversationInfoPanel* panel = nullptr;

 protected:
  Gtk::Widget* build() override {
    // The host and the panel are looked up by key, so a rebuild can meet a host that already holds
    // its child. The check adds the panel only once, since a single-child container takes no
    // second one.
    auto& host = keyed<ui::MessageBarHost>("host");
    panel = &keyed<ConversationInfoPanel>("panel", [this] { return Gtk::make_managed<ConversationInfoPanel>(id_); });
    if (!host.get_child()) host.add(*panel);
    return &host;
  }

 private:
  std::string id_;
};

class InfoPanelTest : public shell::test::ShellWindowTest {
 protected:
  InfoPanelTest() : shell::test::ShellWindowTest(340, 760) {}

  // Dereferences the pointer that build() sets, so it relies on showView having built the host by
  // the time it returns.
  ConversationInfoPanel& showPanel(const std::string& id) { return *showView(Gtk::make_managed<PanelHost>(id)).panel; }

  // Brings both request shapes to one form, so a test can read a field without knowing how it was
  // sent. A JSON request gives its body, or null if it has none; a form is turned into an object
  // of name and value, where a repeated name keeps its last value. The server's order is kept, so
  // front() is the earliest match.
  std::vector<Json> requestsOf(const std::string& action) {
    std::vector<Json> found;
    for (const Json& r : fixture().server.requests()) {
      if (r.value("action", "") != action) continue;
      if (!r.contains("fields")) {
        found.push_back(r.value("body", Json()));
        continue;
      }
      // A form's text fields, by name.
      Json fields = Json::object();
      for (const Json& field : r["fields"]) fields[field.value("name", "")] = field.value("value", "");
      found.push_back(fields);
    }
    return found;
  }

  // A group with the signed-in user ("1") as its leader, a customer and two members.
  void storeGroup() {
    // The count of 4 equals the number of member rows stored below, so the panel's text reads the
    // same whether it comes from the row or from the members.
    sql("INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES ('g1', 1, 'Nhóm Kinh doanh', 1, 4)");
    sql("INSERT INTO users (id, name) VALUES ('1', 'Người dùng thử'), ('u2', 'Lan Anh'), ('u3', 'Trần Văn Bình'), "
        "('u4', 'Khách Hà')");
    // Role 2 is the leader, 1 the customer and 0 an ordinary member. Only u2 and u3 share a role,
    // so they are the only pair whose order presence can change.
    sql("INSERT INTO members (conversation_id, user_id, role) VALUES ('g1', '1', 2), ('g1', 'u2', 0), ('g1', 'u3', 0), "
        "('g1', 'u4', 1)");
  }

  // A message at minute of the clock's day with one attachment of kind.
  void storeAttachment(const std::string& id, int kind, int minute, const std::string& extra = "") {
    // A larger minute makes a newer message: minute 20 is 09:20. Tests that expect "the newest"
    // rely on this and must pass distinct minutes.
    const std::int64_t at = localMillis(2026, 3, 15, 9, 0) + minute * 60'000;
    // The time also serves as seq, so sorting by either gives the same order. The client id "m" +
    // id is what ties the attachment below to its message.
    sql("INSERT INTO messages (client_id, server_id, conversation_id, seq, sender_id, kind, status, created_at, deleted) "
        "VALUES (?, ?, 'c1', ?, 'u2', 1, 3, ?, 0)",
        {"m" + id, "s" + id, at, at});
    // extra is spliced in as SQL text, not bound, so its strings need their own quotes. It must be
    // empty or give values for the six added columns in the order named here; any other number
    // makes the statement fail.
    sql("INSERT INTO attachments (id, message_id, conversation_id, kind, name" + std::string(extra.empty() ? "" : ", ") +
            (extra.empty() ? "" : "local_path, local_bytes, state, thumb_path, thumb_bytes, thumb_state") +
            ") VALUES (?, ?, 'c1', ?, ?" + (extra.empty() ? "" : ", " + extra) + ")",
        {id, "m" + id, std::int64_t{kind}, id + ".jpg"});
  }
};

TEST_F(InfoPanelTest, AGroupListsItsMembersKeepsTheirPresenceFreshAndRemovesOne) {
  // The worker's socket is up: the signed-in user counts as online.
  open(localMillis(2026, 3, 15, 10, 45), {override(session::serverConnectedProvider, std::optional<bool>(true))});
  // The answer covers only u3 and u2. The signed-in user's state comes from the override above, so
  // u3 and the user together make the "2 online" checked later.
  fixture().server.script(Json::array({
      {{"path", kChatPath}, {"action", "get_users_presence"}, {"status", 200},
       {"body", success({{"presence", {{"u3", {{"online", true}}}, {"u2", {{"online", false}, {"last_seen", nullptr}}}}}})}},
      {{"path", kChatPath}, {"action", "remove_conversation_member"}, {"status", 200}, {"body", success(Json::object())}},
  }));
  storeGroup();
  ConversationInfoPanel& panel = showPanel("g1");
  ASSERT_TRUE(waitFor([&] { return findByText(&panel, "Thông tin nhóm") != nullptr; }));
  InfoActionRow* membersRow = nullptr;
  ASSERT_TRUE(waitFor([&] {
    // Skips the rows marked as dangerous and keeps the last of the others; the name check then
    // makes sure it is the members row. The pointer is set anew on each poll while the panel fills
    // in.
    for (auto* row : mappedOfType<InfoActionRow>(panel)) {
      if (!row->danger()) membersRow = row;
    }
    return membersRow && qv::test::accessibleName(*membersRow) == "4 thành viên";
  }));
  EXPECT_NE(findByName(&panel, "Thêm thành viên"), nullptr) << "a group's third action";
  EXPECT_NE(findByName(&panel, "Rời nhóm"), nullptr);
  qv::test::waitForFrame(panel);
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("info-panel-light"));

  ASSERT_TRUE(qv::test::click(*membersRow));
  ASSERT_TRUE(waitFor([&] { return findByText(&panel, "Danh sách thành viên (4)") != nullptr; }));
  ASSERT_TRUE(waitFor([&] { return requestsOf("get_users_presence").size() == 1; }));
  const Json asked = requestsOf("get_users_presence").front();
  // The parameters may sit under "params" or directly in the body; both are accepted.
  const Json params = asked.contains("params") ? asked["params"] : asked;
  // Before any answer the order is by role and then by name: leader, customer, then "Lan Anh" (u2)
  // before "Trần Văn Bình" (u3).
  EXPECT_EQ(params["user_ids"], Json({"1", "u4", "u2", "u3"}));

  // The answer puts the online member first among the ordinary ones.
  std::vector<std::string> order;
  ASSERT_TRUE(waitFor([&] {
    // Cleared on each poll, or the ids of earlier tries would pile up and the comparison could
    // never match.
    order.clear();
    for (auto* row : mappedOfType<ConversationMemberRow>(panel)) order.push_back(row->userId());
    return order == std::vector<std::string>{"1", "u4", "u3", "u2"};
  })) << ::testing::PrintToString(order);
  EXPECT_NE(findByText(&panel, "2 online"), nullptr);

  // Within 10 s the same ids are not asked again; after that they are, and the view's 45 s timer
  // asks by itself.
  auto* members = mappedOfType<ConversationMembersView>(panel).front();
  std::shared_ptr<PresenceController> presence = fixture().scope->read(presenceProvider);
  // The ids were asked for a moment ago on a clock that has not moved, so they are younger than
  // the limit and nothing may be sent. settle() gives a wrongly sent request the chance to show up
  // before the count is read.
  presence->refreshPresence(members->rememberedIds(), ConversationMembersView::kChangedListMaxAgeMs);
  settle();
  EXPECT_EQ(requestsOf("get_users_presence").size(), 1u);
  // One millisecond past the limit, so the result doesn't hinge on how an age of exactly 10 s is
  // treated.
  clock_->advance(ConversationMembersView::kChangedListMaxAgeMs + 1);
  presence->refreshPresence(members->rememberedIds(), ConversationMembersView::kChangedListMaxAgeMs);
  ASSERT_TRUE(waitFor([&] { return requestsOf("get_users_presence").size() == 2; }));
  // The timer's first run at 45 s finds them asked 35 s before; its second one asks.
  clock_->advance(ConversationMembersView::kRefreshEveryMs - ConversationMembersView::kChangedListMaxAgeMs);
  settle();
  EXPECT_EQ(requestsOf("get_users_presence").size(), 2u);
  // From the opening of the list the clock goes 10 001, then 45 001, then 90 001 ms. The second
  // timer run falls at 90 000, when the last request, made at 10 001, is about 80 s old.
  clock_->advance(ConversationMembersView::kRefreshEveryMs);
  ASSERT_TRUE(waitFor([&] { return requestsOf("get_users_presence").size() == 3; }));

  // Labels and actions by role: the leader is the user, the customer offers nothing.
  std::map<std::string, ConversationMemberRow*> rows;
  // Indexing a missing id would insert a null pointer; the order check above has already shown
  // that the four rows exist. The pointers hold only while the list keeps these row widgets, so
  // they are not used after the removal.
  for (auto* row : mappedOfType<ConversationMemberRow>(panel)) rows[row->userId()] = row;
  EXPECT_EQ(rows["1"]->detailLine(), "Trưởng nhóm · Bạn · Đang hoạt động");
  EXPECT_TRUE(rows["1"]->actions().empty());
  EXPECT_TRUE(rows["u4"]->actions().empty());
  // An ASSERT, because the next lines index into the list.
  ASSERT_EQ(rows["u2"]->actions().size(), 2u);
  EXPECT_EQ(rows["u2"]->actions()[0].label, "Nhắn tin");
  EXPECT_EQ(rows["u2"]->actions()[1].label, "Xoá khỏi nhóm");

  // The "more" button fades in under the pointer and out when it leaves.
  ASSERT_TRUE(qv::test::click(*rows["u3"]));
  // The click serves to move the pointer: it now rests on u3, which leaves u2 unhovered as the
  // starting point for the fade.
  ASSERT_TRUE(waitFor([&] { return rows["u3"]->hovered() && !rows["u2"]->hovered(); }));
  clock_->advance(ConversationMemberRow::kMoreFadeMs);
  settle();
  EXPECT_EQ(rows["u2"]->moreOpacity(), 0);
  ASSERT_TRUE(qv::test::click(*rows["u2"]));
  ASSERT_TRUE(waitFor([&] { return rows["u2"]->hovered(); }));
  // Half the fade time must give a value between the ends. The band of 0.2 to 0.8 leaves room for
  // an easing curve, where exactly 0.5 would demand a linear one.
  clock_->advance(ConversationMemberRow::kMoreFadeMs / 2);
  settle();
  EXPECT_GT(rows["u2"]->moreOpacity(), 0.2);
  EXPECT_LT(rows["u2"]->moreOpacity(), 0.8);
  // A full fade time on top of the half already spent overshoots the end, so this also checks that
  // the opacity stops at 1.
  clock_->advance(ConversationMemberRow::kMoreFadeMs);
  settle();
  EXPECT_EQ(rows["u2"]->moreOpacity(), 1);
  ASSERT_TRUE(qv::test::click(*rows["u3"]));
  ASSERT_TRUE(waitFor([&] { return !rows["u2"]->hovered(); }));
  clock_->advance(ConversationMemberRow::kMoreFadeMs);
  settle();
  EXPECT_EQ(rows["u2"]->moreOpacity(), 0);

  // Runs the action directly instead of through a menu. Index 1 is the removal, as its label above
  // confirmed.
  rows["u2"]->actions()[1].run();
  ASSERT_TRUE(waitFor([&] { return requestsOf("remove_conversation_member").size() == 1; }));
  EXPECT_EQ(requestsOf("remove_conversation_member").front().value("user_id", ""), "u2");
  // Searched for in the whole window, since the message-bar host lies around the panel, not inside
  // it.
  EXPECT_TRUE(waitFor([&] { return findByText(&window(), "Đã xoá Lan Anh khỏi nhóm") != nullptr; }));
}

// GTK 3's revealer keeps its inner window after it is taken off the screen and hands that freed
// window to a child added later: a section that was shown once takes a new body without it.
// Escape closes the panel whichever of its controls holds the keyboard focus, as it does from the
// page around it: the shell's keys sit above the panel.
// A customer conversation's "Gắn nhãn" opens its labels dialog, editable, with its labels.
TEST_F(InfoPanelTest, ACustomerConversationsLabelActionOpensItsLabelsDialog) {
  open();
  // The labels are stored as the text of a JSON array, so the dialog has to show the parsed entry
  // VIP and not the raw string.
  sql("INSERT INTO conversations (id, type, title, last_msg_at, member_count, labels) "
      "VALUES ('b1', 2, 'Khách Hoa', 1, 2, '[\"VIP\"]')");
  ConversationInfoPanel& panel = showPanel("b1");
  Gtk::Widget* action = nullptr;
  // Being found is not enough: the button must also be mapped before a click can reach it.
  ASSERT_TRUE(waitFor([&] { return (action = findByName(&panel, "Gắn nhãn")) != nullptr && action->get_mapped(); }));
  ASSERT_TRUE(qv::test::click(*action));
  care::ConversationLabelsDialog* dialog = nullptr;
  ASSERT_TRUE(waitFor([&] {
    // A dialog is a top-level window of its own, not a child of the panel, so it is looked for
    // among all of them by type. Hidden ones are passed over.
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      auto* shown = dynamic_cast<care::ConversationLabelsDialog*>(window);
      if (shown && shown->get_visible()) dialog = shown;
    }
    return dialog != nullptr;
  }));
  EXPECT_TRUE(dialog->editable());
  EXPECT_EQ(dialog->chosen(), std::vector<std::string>{"VIP"});
  // Ends the dialog and lets the loop run, so that it doesn't linger among the top-level windows
  // that other tests search.
  dialog->finish(false);
  settle();
}

// Tries Escape on one control after another and reads the result from infoPanelOpenProvider.
// PanelHost shows its panel whatever that provider says, so a "closed" panel stays on the screen
// and the collected pointers remain usable for the next round.
TEST_F(InfoPanelTest, EscapeFromAnyControlInsideThePanelClosesIt) {
  open();
  storeGroup();
  fixture().scope->set(infoPanelOpenProvider, true);
  auto* host = Gtk::make_managed<PanelHost>("g1");
  // The cast is unchecked and relies on wrapInShellShortcuts returning a ShellShortcuts. The
  // wrapper has to lie above the host, because a key that the focused control leaves alone travels
  // up through its parents.
  auto& layer = showView(static_cast<shell::ShellShortcuts*>(shell::wrapInShellShortcuts(host)));
  ASSERT_TRUE(waitFor([&] { return host->panel && findByName(host->panel, "Rời nhóm") != nullptr; }));
  settle();
  // Every control that can hold the focus, named or not (a flow box of pictures has no name).
  std::vector<Gtk::Widget*> focusable;
  std::function<void(Gtk::Widget&)> collect = [&](Gtk::Widget& widget) {
    // A hidden, insensitive or unfocusable widget could not hold the focus and would fail the
    // check below for the wrong reason.
    if (widget.get_can_focus() && widget.get_mapped() && widget.is_sensitive()) focusable.push_back(&widget);
    // forall also visits a container's internal children, which foreach would skip, so the parts
    // of composite widgets are tried too.
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) container->forall(collect);
  };
  collect(*host->panel);
  // Keeps the loop from passing without having tested anything, should the panel come up nearly
  // empty.
  ASSERT_GE(focusable.size(), 4u);
  for (Gtk::Widget* control : focusable) {
    const std::string what = std::string(G_OBJECT_TYPE_NAME(control->gobj())) + " \"" + qv::test::accessibleName(*control) + "\"";
    // Opened again for each control, since the previous Escape has set it to false and the wait
    // below would then succeed at once.
    fixture().scope->set(infoPanelOpenProvider, true);
    settle();
    ASSERT_TRUE(qv::test::pressKey(*control, GDK_KEY_Escape)) << what;
    // Shows that the key really started from this control and not from one that had kept the
    // focus.
    EXPECT_TRUE(control->has_focus()) << what << " did not hold the focus";
    EXPECT_TRUE(waitFor([&] { return !fixture().scope->read(infoPanelOpenProvider); })) << "Escape on " << what;
  }
  (void)layer;
}

TEST_F(InfoPanelTest, ASectionTakenOffTheScreenTakesANewBodyWithoutItsFreedWindow) {
  // The log handler is a plain C callback whose lambda can't capture, so the counter has to be
  // static. It is then set to zero by hand, because a static keeps its value when the test is
  // repeated in one process.
  static int criticals = 0;
  criticals = 0;
  // Counts warnings as well as criticals, but only those of the GLib-GObject domain, where a cast
  // or signal call on a freed object is reported.
  const guint handler = g_log_set_handler(
      "GLib-GObject", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
      [](const gchar*, GLogLevelFlags, const gchar*, gpointer) { ++criticals; }, nullptr);
  auto* section = Gtk::manage(new ConversationInfoSection("Thành viên nhóm", std::nullopt, true));
  {
    Gtk::Window window;
    window.add(*section);
    section->setBody(Gtk::make_managed<Gtk::Label>("Lan Anh"));
    window.show_all();
    ASSERT_TRUE(qv::test::pumpUntil([&] { return section->get_mapped(); }));
    section->reference();  // kept while off the screen, as a keyed widget is
    // Removal drops the window's own reference. The one taken just before keeps the section alive
    // past the end of this block, where the window itself is destroyed.
    window.remove();
  }
  qv::test::drainContext();
  // The case depends on this: the new body must arrive while the section has no window of its own.
  ASSERT_FALSE(section->get_realized());
  section->setBody(Gtk::make_managed<Gtk::Label>("Minh Quân"));
  Gtk::Window again;
  // The new window now holds a reference, which is why the extra one can be given back below
  // without destroying the section.
  again.add(*section);
  again.show_all();
  section->unreference();
  // Mapping is the step that would touch a stale window, so the handler must stay installed until
  // it has happened.
  EXPECT_TRUE(qv::test::pumpUntil([&] { return section->get_mapped(); }));
  g_log_remove_handler("GLib-GObject", handler);
  EXPECT_EQ(criticals, 0);
  auto* body = dynamic_cast<Gtk::Label*>(section->body());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->get_text(), "Minh Quân");
}

TEST_F(InfoPanelTest, ANewViewSlidesInFromTheRightAndTheFirstOneDoesNot) {
  open(localMillis(2026, 3, 15, 10, 45));
  storeGroup();
  ConversationInfoPanel& panel = showPanel("g1");
  ASSERT_TRUE(waitFor([&] { return findByText(&panel, "Thông tin nhóm") != nullptr; }));
  EXPECT_TRUE(mappedOfType<SlideIn>(panel).empty()) << "the panel opens on its first view in place";

  panel.showView(InfoPanelView::media);
  std::vector<SlideIn*> slides;
  // The condition fills slides as it polls, so the list is ready to use once the wait ends.
  ASSERT_TRUE(waitFor([&] { return !(slides = mappedOfType<SlideIn>(panel)).empty(); }));
  // The width is only known after a layout pass; read earlier, it would not be the real one.
  qv::test::waitForFrame(panel);
  const int width = slides.front()->get_allocated_width();
  ASSERT_GT(width, 0);
  // The slide starts 4% of the width to the right: at 340 px that is 13.6, rounded to 14. The
  // clock has not moved yet, so the offset is still the starting one.
  EXPECT_EQ(slides.front()->offset(), static_cast<int>(std::lround(width * 0.04)));
  Gtk::Widget* body = slides.front()->get_child();
  int x = -1, y = -1;
  // Asks GTK where the body really lies, so an offset that is reported but not used in the layout
  // would be noticed.
  ASSERT_TRUE(body->translate_coordinates(*slides.front(), 0, 0, x, y));
  EXPECT_EQ(x, slides.front()->offset()) << "the view is laid out where the slide has it";

  // The slide is over after two steps of 90 ms: after the first the offset must lie strictly
  // between the start and 0, after the second it must be 0.
  clock_->advance(90);
  settle();
  EXPECT_GT(slides.front()->offset(), 0);
  EXPECT_LT(slides.front()->offset(), static_cast<int>(std::lround(width * 0.04)));
  clock_->advance(90);
  settle();
  EXPECT_EQ(slides.front()->offset(), 0);
  ASSERT_TRUE(body->translate_coordinates(*slides.front(), 0, 0, x, y));
  EXPECT_EQ(x, 0);
}

TEST_F(InfoPanelTest, PicturesShowEightOfNineAndTheCleanUpKeepsThumbnails) {
  open();
  sql("INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES ('c1', 0, 'Lan Anh', 1, 2)");
  // The minute grows with the number, so p1 is the oldest and the first to drop out when a newer
  // picture arrives.
  for (int i = 1; i <= 8; ++i) storeAttachment("p" + std::to_string(i), 0, i);
  ConversationInfoPanel& panel = showPanel("c1");
  ASSERT_TRUE(waitFor([&] { return mappedOfType<ConversationMediaTile>(panel).size() == 8; }));
  EXPECT_EQ(findByName(&panel, "Xem tất cả"), nullptr) << "8 pictures fit the preview";

  // A ninth picture, and a downloaded file whose original lies in the media folder.
  const fs::path original = fixture().session->folders().mediaRoot() / "ab" / "cd" / "f.bin";
  fs::create_directories(original.parent_path());
  // The file has as many bytes as the row will claim, 2048. The temporary stream closes at the end
  // of the statement, so the content is on disk before the row names it.
  std::ofstream(original) << std::string(2048, 'x');
  const fs::path thumb = fixture().session->folders().thumbsDir() / "f1.jpg";
  fs::create_directories(thumb.parent_path());
  std::ofstream(thumb) << "t";
  // In column order: local path, 2048 bytes, state 3, thumbnail path, 512 bytes, thumbnail state
  // 3. Kind 2 keeps it out of the pictures, so only p9 makes them nine.
  storeAttachment("f1", 2, 20, "'" + original.string() + "', 2048, 3, '" + thumb.string() + "', 512, 3");
  // A received file: its message is on the server, so clearing may remove the local copy.
  sql("UPDATE attachments SET remote_url = 'https://files.test/f1' WHERE id = 'f1'");
  storeAttachment("p9", 1, 21);
  // Nothing reopens the panel here; the button has to appear because the panel follows the stored
  // rows.
  ASSERT_TRUE(waitFor([&] { return findByName(&panel, "Xem tất cả") != nullptr; }));
  std::set<std::string> shown;
  // Collected in a set, so a tile shown twice would bring the count below 8.
  for (auto* tile : mappedOfType<ConversationMediaTile>(panel)) shown.insert(tile->attachment().id);
  EXPECT_EQ(shown.size(), 8u);
  EXPECT_TRUE(shown.count("p9") && !shown.count("p1")) << "the newest 8 of 9";

  // Local data: open the section, clean up after the question.
  ASSERT_TRUE(qv::test::click(*findByName(&panel, "Dữ liệu trên máy")));
  ConversationLocalDataTab* local = nullptr;
  ASSERT_TRUE(waitFor([&] {
    // The tab is looked up anew on each poll, and its button may be missing or insensitive at
    // first; a click at that point would do nothing.
    auto tabs = mappedOfType<ConversationLocalDataTab>(panel);
    local = tabs.empty() ? nullptr : tabs.front();
    return local && local->cleanUpButton() && local->cleanUpButton()->get_sensitive();
  }));
  // The section slides open: a click before it stops could land where the button was.
  auto* revealer = dynamic_cast<Gtk::Revealer*>(local->cleanUpButton()->get_ancestor(GTK_TYPE_REVEALER));
  ASSERT_NE(revealer, nullptr);
  // child_revealed turns true only when the transition has ended, whereas reveal_child is already
  // true when it starts.
  ASSERT_TRUE(waitFor([&] { return revealer->get_child_revealed(); }));
  ASSERT_TRUE(qv::test::click(*local->cleanUpButton()));
  Gtk::Widget* confirm = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      // The button is searched for only within the window that asks the question, so nothing in
      // the panel can be taken for it.
      if (w->get_visible() && qv::test::accessibleName(*w) == "Dọn dữ liệu hội thoại?") confirm = findByName(w, "Dọn");
    }
    return confirm != nullptr;
  }));
  ASSERT_TRUE(qv::test::click(*confirm));
  // The clean-up runs on after the click, so the row is polled until its local path is NULL, and
  // only then are the other columns read.
  ASSERT_TRUE(waitFor([&] {
    const db::DbRows r = rows("SELECT local_path, state, thumb_path FROM attachments WHERE id = 'f1'");
    return !r.empty() && !r[0].text("local_path").has_value();
  }));
  const db::DbRows after = rows("SELECT local_bytes, state, thumb_path, thumb_bytes FROM attachments WHERE id = 'f1'");
  // Size and state go back to 0, as for a file that was never downloaded, while the thumbnail's
  // columns keep their values.
  EXPECT_EQ(after[0].integer("local_bytes"), 0);
  EXPECT_EQ(after[0].integer("state"), 0);
  EXPECT_EQ(after[0].text("thumb_path"), thumb.string()) << "the thumbnail stays";
  EXPECT_EQ(after[0].integer("thumb_bytes"), 512);
  // Waited for separately, since the row may be cleared before the file is gone from the disk.
  EXPECT_TRUE(waitFor([&] { return !fs::exists(original); }));
  EXPECT_TRUE(fs::exists(thumb));
  // The total drops from 2048 + 512 = 2560 to 512. The thumbnail file is a single byte, so the
  // figure comes from the stored sizes and not from the disk.
  EXPECT_TRUE(waitFor([&] { return findByText(&panel, "Tổng 512.0 B") != nullptr || findByText(&panel, "Tổng 512 B") != nullptr; }));
}

TEST_F(InfoPanelTest, TheLinksPreviewShowsThreeLinksOfTheNewestMessages) {
  open();
  sql("INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES ('c1', 0, 'Lan Anh', 1, 2)");
  // Message b is newer than a but deleted; were it counted, its link would lead the list.
  sql("INSERT INTO messages (client_id, conversation_id, sender_id, kind, body, status, created_at, deleted) VALUES "
      "('a', 'c1', 'u2', 0, 'Bốn link: https://a.vn http://b.vn/x HTTPS://WWW.C.VN/ (https://d.vn/p).', 3, 5, 0), "
      "('b', 'c1', 'u2', 0, 'Đã xoá https://gone.vn', 3, 6, 1)");
  ConversationInfoPanel& panel = showPanel("c1");
  ASSERT_TRUE(waitFor([&] { return mappedOfType<SharedLinkRow>(panel).size() == 3; }));
  EXPECT_NE(findByName(&panel, "Xem tất cả"), nullptr);
  std::vector<std::string> links;
  for (auto* row : mappedOfType<SharedLinkRow>(panel)) links.push_back(row->link());
  // The links keep their order in the text and their capitals. The fourth is left for the full
  // view, which is why "Xem tất cả" is there.
  EXPECT_EQ(links, (std::vector<std::string>{"https://a.vn", "http://b.vn/x", "HTTPS://WWW.C.VN/"}));

  ASSERT_TRUE(qv::test::click(*findByName(&panel, "Xem tất cả")));
  ASSERT_TRUE(waitFor([&] { return panel.currentView() == InfoPanelView::links && mappedOfType<SharedLinkRow>(panel).size() == 4; }));
  // The opening bracket before the link and the ")." after it are not part of it.
  EXPECT_EQ(mappedOfType<SharedLinkRow>(panel).back()->link(), "https://d.vn/p");
}

TEST_F(InfoPanelTest, APreselectedPersonTakenOutBeforeTheFreshListIsChosenAgainByIt) {
  open();
  sql("INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES ('d1', 0, 'Lan Anh', 1, 2)");
  sql("INSERT INTO users (id, name) VALUES ('1', 'Người dùng thử'), ('u2', 'Lan Anh')");
  sql("INSERT INTO members (conversation_id, user_id, role) VALUES ('d1', '1', 0), ('d1', 'u2', 0)");
  // Only u2 is in the cached list, so a list of two can only be the server's.
  const Json cached = success({{"employees", {{{"id", "u2"}, {"display_name", "Lan Anh"}}}}});
  // The cache holds the whole answer as text, envelope included.
  sql("INSERT INTO settings (setting_key, setting_value) VALUES ('employees.cache', ?)", {cached.dump()});
  // The fresh list comes late, with one more person.
  fixture().server.script(Json::array({
      {{"path", kChatPath}, {"action", "get_company_employees"}, {"status", 200}, {"delayMs", 1500},
       {"body", success({{"employees", {{{"id", "u2"}, {"display_name", "Lan Anh"}}, {{"id", "u9"}, {"display_name", "Mới Đến"}}}}})}},
  }));
  ConversationInfoPanel& panel = showPanel("d1");
  Gtk::Widget* newGroup = nullptr;
  ASSERT_TRUE(waitFor([&] { return (newGroup = findByName(&panel, "Tạo nhóm")) != nullptr; }));
  ASSERT_TRUE(qv::test::click(*newGroup));
  AddMembersDialog* dialog = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (auto* d = dynamic_cast<AddMembersDialog*>(w); d && d->get_visible()) dialog = d;
    }
    // The choice can only come from the cache at this point, because the server's answer is held
    // back for 1500 ms.
    return dialog && dialog->body().selectedIds() == std::vector<std::string>{"u2"};
  })) << "the other participant is chosen from the cached list";
  // front() is u2, the only person listed so far, and toggling a chosen person takes them out.
  dialog->body().toggle(dialog->body().listed().front());
  EXPECT_TRUE(dialog->body().selectedIds().empty());
  ASSERT_TRUE(waitFor([&] { return dialog->body().listed().size() == 2; })) << "the fresh list arrived";
  EXPECT_EQ(dialog->body().selectedIds(), std::vector<std::string>{"u2"});
}

}  // namespace
}  // namespace qv::chat
