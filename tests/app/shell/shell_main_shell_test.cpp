// The whole shell in a real window: the layout by width, the section screens and their
// cross-fade, notification taps, the dialogs it opens, and screenshots in both themes.
#include <gdk/gdkkeysyms.h>
#include <gtkmm/entry.h>

#include "app/chat/conversations/conversations_label_menu.h"
#include "app/channels/care/care_ui_labels_dialog.h"
#include "app/approvals/approvals_ui_inbox.h"
#include "app/calls/center/calls_center_ui_screen.h"
#include "app/channels/care/care_ui_screen.h"
#include "app/channels/channels_ui_page.h"
#include "app/planning/planning_ui_workspace.h"
#include "app/documents/documents_ui_module_page.h"
#include "app/sales/views/sales_views_section.h"
#include "app/settings/settings_desktop_notifier.h"
#include "app/settings/settings_ui_notification_panel.h"
#include "app/settings/settings_ui_notification_page.h"
#include "app/shell/shell_chat_area.h"
#include "app/shell/shell_dialogs.h"
#include "app/shell/shell_inbox_column.h"
#include "app/shell/shell_main_shell.h"
#include "app/shell/shell_nav_rail.h"
#include "app/shell/shell_notification_taps.h"
#include "app/shell/shell_sections.h"
#include "app/ui_kit/ui_kit_indicators.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::shell {
namespace {

using core::NavSection;
using qv::test::findByName;
using test::mappedOfType;

// Each test puts one shell in the window over a session that already holds conversations c1, c2
// and c3, drives it through the scope's holders, sizeTo or a tap, and then looks up by type which
// widgets are mapped. Fades run on the manual clock, so a test has to advance it before a leaving
// screen can go; settle alone runs rebuilds and idle work but no time.
class MainShellTest : public test::ShellUiTest {
 protected:
  // showView sets the scope before showing, as the shell reads its holders from there. The window
  // takes over the managed widget, so the reference lasts only as long as the shell does.
  MainShell& showShell() { return showView(Gtk::make_managed<MainShell>()); }

  // The shown toplevel window with that title, other than the test's own.
  Gtk::Window* dialogTitled(const std::string& title) {
    // Only visible windows count, so a dialog that is closed but not yet freed is not found. Null
    // means none yet, which lets callers poll.
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (w != &window() && w->get_visible() && w->get_title() == title) return w;
    }
    return nullptr;
  }

  // Call it only while a switcher is mapped. It searches afresh each time, so it also works after
  // the layout has been swapped.
  SectionSwitcher& switcher() {
    auto found = mappedOfType<SectionSwitcher>(window());
    EXPECT_EQ(found.size(), 1u);
    return *found.front();
  }
  // Waits for the cross-fade to leave only the screen named title.
  // The section screen on show is the one of that title (the notification centre for "Thông
  // báo", the sales section for "Bán hàng", a stand-in for the others).
  bool showsOnly(const std::string& title) {
    // During a cross-fade the leaving and the arriving screen are both mapped. The clock stands
    // still unless moved, so each poll advances it by 20 ms; waiting alone would never end the
    // fade.
    return qv::test::waitUntil([&] {
      advance(20);
      auto screens = mappedOfType<SectionPlaceholder>(window());
      if (title == "Thông báo") return screens.empty() && mappedOfType<settings::NotificationCentrePanel>(window()).size() == 1;
      if (title == "Công việc") return screens.empty() && mappedOfType<planning::TasksWorkspace>(window()).size() == 1;
      if (title == "Kênh") return screens.empty() && mappedOfType<channels::ChannelsPage>(window()).size() == 1;
      if (title == "Chăm sóc KH") return screens.empty() && mappedOfType<care::CareTicketsScreen>(window()).size() == 1;
      if (title == "Bán hàng") return screens.empty() && mappedOfType<sales::SalesSection>(window()).size() == 1;
      if (title == "Tài liệu") {
        return screens.empty() && mappedOfType<documents::DocumentsModulePage>(window()).size() == 1;
      }
      if (title == "Tổng đài") return screens.empty() && mappedOfType<calls::CallCenterScreen>(window()).size() == 1;
      if (title == "Phê duyệt") {
        return screens.empty() && mappedOfType<approvals::ApprovalsInboxScreen>(window()).size() == 1;
      }
      return screens.size() == 1 && screens.front()->title() == title;
    });
  }
  bool chatsGone() {
    // Unlike showsOnly this does not move the clock, so the fade away from the chats must have
    // been run before the call.
    return qv::test::waitUntil([&] { return mappedOfType<ChatAreaLayout>(window()).empty(); });
  }
};

// The layouts swap at 600 px, so the test stands on both sides, at 599 and 600, besides two wide
// windows.
TEST_F(MainShellTest, TheRailBesideTheSectionsFromSixHundredAndTheBottomBarBelow) {
  showShell();
  sizeTo(1320);
  ASSERT_EQ(mappedOfType<NavRail>(window()).size(), 1u);
  EXPECT_TRUE(mappedOfType<PhoneNavBar>(window()).empty());
  EXPECT_EQ(span(*mappedOfType<NavRail>(window()).front()), std::make_pair(0, 72));
  // The address is kept to show after the swap that this very switcher was moved and not built
  // again, which would lose the state of the sections in it.
  SectionSwitcher* wide = &switcher();
  EXPECT_EQ(wide->shownKey(), "chats");
  EXPECT_EQ(span(*wide), std::make_pair(73, 1320 - 73)) << "the rail and its 1 px divider come first";
  // A 1280 px window leaves the chats section 1207 px: the wide column beside the full list.
  sizeTo(1280);
  // 1280 less the 72 px rail and its 1 px divider is 1207.
  EXPECT_EQ(span(switcher()).second, 1207);
  ASSERT_EQ(mappedOfType<InboxColumn>(window()).size(), 1u);
  EXPECT_EQ(mappedOfType<InboxColumn>(window()).front()->get_allocated_width(), 228);
  ASSERT_EQ(mappedOfType<ConversationListPanel>(window()).size(), 1u);
  // The list starts after the rail with its divider (73) and the column with its own (228 + 1), at
  // x = 302.
  EXPECT_EQ(span(*mappedOfType<ConversationListPanel>(window()).front()), std::make_pair(73 + 229, 310));

  sizeTo(599);
  EXPECT_TRUE(mappedOfType<NavRail>(window()).empty());
  EXPECT_EQ(mappedOfType<PhoneNavBar>(window()).size(), 1u);
  EXPECT_EQ(&switcher(), wide) << "the section switcher moves between the layouts";
  EXPECT_EQ(span(switcher()), std::make_pair(0, 599));
  ASSERT_EQ(mappedOfType<PhoneNavBar>(window()).size(), 1u);
  PhoneNavBar& bar = *mappedOfType<PhoneNavBar>(window()).front();
  int barX = 0;
  int barY = 0;
  bar.translate_coordinates(window(), 0, 0, barX, barY);
  EXPECT_EQ(barY + bar.get_allocated_height(), window().get_allocated_height()) << "the bar at the bottom";
  // The bar's top equals the switcher's height only if the switcher starts at the window's top
  // edge and nothing lies between the two.
  EXPECT_EQ(switcher().get_allocated_height(), barY) << "the sections fill the height above it";

  sizeTo(600);
  EXPECT_EQ(mappedOfType<NavRail>(window()).size(), 1u);
  EXPECT_TRUE(mappedOfType<PhoneNavBar>(window()).empty());
}

// Storage and chats share one switcher key, so going between them must keep the widgets; every
// other section has its own key and fades in. The order matters: storage is tried while the first
// chats layout is still there to compare with.
TEST_F(MainShellTest, EachSectionShowsItsScreenAndStorageStaysInTheChatsLayout) {
  showShell();
  sizeTo(1320);
  EXPECT_EQ(scope().read(currentSectionProvider), NavSection::chats);
  ASSERT_EQ(mappedOfType<ChatAreaLayout>(window()).size(), 1u);
  ChatAreaLayout* chats = mappedOfType<ChatAreaLayout>(window()).front();
  auto columns = mappedOfType<InboxColumn>(window());
  ASSERT_EQ(columns.size(), 1u);
  // The guard reports whether this column still exists. Comparing addresses alone could be fooled
  // by a new column placed where a freed one was.
  WidgetGuard column(*columns.front());

  // Storage: no fade, the same layout and column, the local data page as content.
  scope().set(currentSectionProvider, NavSection::storage);
  // The clock is deliberately not advanced here: the local data page has to be there after
  // rebuilds alone, which shows that no fade takes part.
  settle();
  EXPECT_EQ(switcher().shownKey(), "chats");
  EXPECT_EQ(mappedOfType<ChatAreaLayout>(window()), std::vector<ChatAreaLayout*>{chats});
  EXPECT_EQ(mappedOfType<LocalDataPage>(window()).size(), 1u);
  EXPECT_TRUE(column.alive());
  EXPECT_EQ(mappedOfType<InboxColumn>(window()), columns);

  struct Case {
    NavSection section;
    const char* title;
  } cases[] = {
      {NavSection::tasks, "Công việc"},
      {NavSection::notifications, "Thông báo"},
      {NavSection::documents, "Tài liệu"},
      {NavSection::callcenter, "Tổng đài"},
      {NavSection::sales, "Bán hàng"},
      {NavSection::marketing, "Marketing"},
      {NavSection::channels, "Kênh"},
      {NavSection::care, "Chăm sóc KH"},
      {NavSection::approvals, "Phê duyệt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    scope().set(currentSectionProvider, c.section);
    settle();
    // The key changes as soon as the rebuild is done, while the old screen may still be fading;
    // showsOnly then waits for the fade.
    EXPECT_EQ(switcher().shownKey(), core::enumName(c.section));
    EXPECT_TRUE(showsOnly(c.title));
    EXPECT_NE(findByName(&window(), c.title), nullptr);
  }
  // The notification settings: the page itself, with its own title and background.
  scope().set(currentSectionProvider, NavSection::notificationSettings);
  settle();
  EXPECT_EQ(switcher().shownKey(), "notificationSettings");
  EXPECT_TRUE(qv::test::waitUntil([&] {
    advance(20);
    auto pages = mappedOfType<settings::NotificationSettingsPage>(window());
    // The page must be the standalone one; an embedded page, as its flag tells, would not do even
    // though the type is the same.
    return pages.size() == 1 && !pages.front()->embedded() && mappedOfType<SectionPlaceholder>(window()).empty();
  }));
  EXPECT_TRUE(chatsGone());

  scope().set(currentSectionProvider, NavSection::chats);
  settle();
  EXPECT_TRUE(qv::test::waitUntil([&] {
    advance(20);
    // Returning must leave exactly one chats layout; a second one would mean that an earlier
    // layout was kept beside the new one.
    return mappedOfType<SectionPlaceholder>(window()).empty() && mappedOfType<ChatAreaLayout>(window()).size() == 1;
  }));
}

// Nothing is set by the test: the shell's own start asks the scripted server for the bootstrap.
TEST_F(MainShellTest, AfterANormalStartTheRailShowsTheCallCentreWithItsStatus) {
  showShell();
  sizeTo(1320);
  ui::NavDestinationButton* callCentre = nullptr;
  // The status arrives only after the session's requests are answered, so this wait gets a longer
  // guard of 30 seconds. Each poll settles first, to let arrived answers reach the rail.
  ASSERT_TRUE(qv::test::waitUntil(
      [&] {
        settle();
        // Cleared on each poll, because a rebuild may have replaced the button found the time
        // before.
        callCentre = nullptr;
        // Other widgets may carry the same accessible name, so the cast picks out the rail's
        // destination button.
        for (Gtk::Widget* found : qv::test::findAllByName(&window(), "Tổng đài")) {
          if (auto* button = dynamic_cast<ui::NavDestinationButton*>(found)) callCentre = button;
        }
        return callCentre != nullptr;
      },
      30'000));
  EXPECT_EQ(callCentre->get_tooltip_text(), "Tổng đài — Sẵn sàng (⌘⇧2)");
  EXPECT_TRUE(callCentre->showsDot());
  // A reconnection reload (the worker may first report the server as down) asks for the tasks
  // summary and the bootstrap together, one of them possibly still on its way; the start asked for
  // the bootstrap once of its own.
  test::finishLoads(fixture_);
  // Counted only after finishLoads, so that no request is still on its way while the two numbers
  // are compared.
  const int bootstraps = test::callsOf(fixture_, "api-callcenter", "bootstrap");
  EXPECT_GE(bootstraps, 1);
  // For example, two reloads give two task calls and, with the one from the start, at most three
  // call centre calls. A fourth would mean that something asks again without need.
  EXPECT_LE(bootstraps, test::callsOf(fixture_, "api-task", "bootstrap") + 1);
}

TEST_F(MainShellTest, ATappedNotificationOpensItsSection) {
  // The stream is shared by the whole process, so listeners are counted relative to the number
  // before the shell and not from zero.
  settings::NotificationTapStream& taps = settings::desktopNotifier().tapStream();
  const int before = taps.listenerCount();
  {
    MainShell& shell = showShell();
    sizeTo(1320);
    EXPECT_EQ(taps.listenerCount(), before + 1);
    scope().set(currentSectionProvider, NavSection::callcenter);
    settle();
    ASSERT_TRUE(showsOnly("Tổng đài"));

    // A chat while the call centre is shown: chats, with that conversation open.
    taps.push(Json{{"kind", "chat"}, {"id", "c9"}});
    settle();
    EXPECT_EQ(scope().read(currentSectionProvider), NavSection::chats);
    EXPECT_EQ(scope().read(openConversationIdProvider), "c9");
    // c9 is not among the stored conversations, so the view is opened by the id in the payload
    // alone. The clock is advanced because the chats fade in over the call centre.
    EXPECT_TRUE(qv::test::waitUntil([&] {
      advance(20);
      auto views = mappedOfType<ConversationView>(window());
      return views.size() == 1 && views.front()->conversationId() == "c9";
    }));

    taps.push(Json{{"kind", "call"}, {"id", "k1"}});
    settle();
    EXPECT_TRUE(showsOnly("Tổng đài"));
    taps.push(Json{{"kind", "system"}});
    settle();
    EXPECT_TRUE(showsOnly("Thông báo"));
    EXPECT_EQ(scope().read(openConversationIdProvider), "c9") << "other kinds leave the conversation open";
    // Destroying the widget stands for the shell's end while the session goes on. Idle work runs
    // before the count, so that any cleanup put off until then is done.
    gtk_widget_destroy(GTK_WIDGET(shell.gobj()));
    qv::test::waitForIdle();
  }
  EXPECT_EQ(taps.listenerCount(), before) << "the shell's subscription ends with it";
  // With a listener left over, this tap would switch to the call centre; the section stays at
  // notifications, where the previous tap put it.
  taps.push(Json{{"kind", "call"}});
  EXPECT_EQ(scope().read(currentSectionProvider), NavSection::notifications);
}

TEST_F(MainShellTest, TheListsSearchBoxOpensTheQuickSearch) {
  MainShell& shell = showShell();
  sizeTo(1320);
  Gtk::Widget* box = nullptr;
  // The list's box, not the folded strip's button of the same name.
  ASSERT_TRUE(qv::test::waitUntil([&] {
    // The folded strip is 64 px wide, so no button in it can pass the 100 px test. Unmapped
    // widgets are skipped because a click needs one on screen.
    for (Gtk::Widget* named : qv::test::findAllByName(&shell, "Tìm kiếm")) {
      if (named->get_mapped() && named->get_allocated_width() > 100) box = named;
    }
    return box != nullptr;
  }));
  ASSERT_TRUE(qv::test::click(*box));
  Gtk::Window* dialog = nullptr;
  ASSERT_TRUE(qv::test::waitUntil([&] { return (dialog = dialogTitled("Tìm kiếm")) != nullptr; }));
  EXPECT_NE(findByName(dialog, "Tìm nhanh"), nullptr);
  ASSERT_TRUE(qv::test::pressKey(*dialog, GDK_KEY_Escape));
  // The dialog pointer is not used after Escape, as the dialog may be gone; the search by title
  // copes with both a hidden and a freed window.
  EXPECT_TRUE(qv::test::waitUntil([&] { return dialogTitled("Tìm kiếm") == nullptr; }));
}

TEST_F(MainShellTest, TheConversationMenuOpensTheLabelsDialogThroughTheShell) {
  MainShell& shell = showShell();
  sizeTo(1320);
  // The conversation list knows only this opener, read from the scope. Showing the shell is what
  // must fill it in, so both the handle and the function inside are checked before the call.
  const auto opener = scope().read(chat::labelsDialogOpenerProvider);
  ASSERT_TRUE(opener && *opener);
  store::ConversationRow row;
  row.id = "b1";
  row.type = store::ConversationType::business;
  // Labels are kept in the row as the text of a JSON array. The row is made by hand and not
  // stored, so the two labels looked for below are those handed to the opener.
  row.labels = "[\"VIP\", \"Mới\"]";
  (*opener)(shell, row);
  Gtk::Window* dialog = nullptr;
  ASSERT_TRUE(qv::test::waitUntil([&] {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      // This dialog is found by its accessible name, which dialogTitled does not look at.
      if (w != &window() && w->get_visible() && qv::test::accessibleName(*w) == "Nhãn hội thoại") dialog = w;
    }
    return dialog != nullptr;
  }));
  EXPECT_NE(dynamic_cast<care::ConversationLabelsDialog*>(dialog), nullptr) << "the care labels dialog";
  EXPECT_NE(qv::test::findByText(dialog, "VIP"), nullptr) << "the dialog of this conversation";
  EXPECT_NE(qv::test::findByText(dialog, "Mới"), nullptr);
  dialog->close();
}

TEST_F(MainShellTest, TheQuickSearchSitsAtTheTopCentreAndClosesWithEscape) {
  MainShell& shell = showShell();
  sizeTo(1320);
  openQuickSearch(shell);
  qv::test::waitForIdle();
  Gtk::Window* dialog = nullptr;
  ASSERT_TRUE(qv::test::waitUntil([&] { return (dialog = dialogTitled("Tìm kiếm")) != nullptr; }));
  EXPECT_TRUE(dialog->get_modal());
  Gtk::Widget* card = findByName(dialog, "Tìm nhanh");
  ASSERT_NE(card, nullptr);
  // The dialog window spans the whole shell and the card floats inside it. The card's position
  // means something only once the dialog has its full width.
  ASSERT_TRUE(qv::test::waitUntil([&] { return dialog->get_allocated_width() == 1320; }));
  int x = 0;
  int y = 0;
  card->translate_coordinates(*dialog, 0, 0, x, y);
  EXPECT_EQ(card->get_allocated_width(), 620);
  // That is 350 px on either side of the card.
  EXPECT_EQ(x, (1320 - 620) / 2);
  EXPECT_EQ(y, 90);
  qv::test::waitForIdle();
  EXPECT_TRUE(qv::test::saveScreenshot(*dialog, qv::test::screenshotPath("shell-quick-search")));

  auto* entry = dynamic_cast<Gtk::Entry*>(findByName(dialog, "Tìm hội thoại, tin nhắn…"));
  ASSERT_NE(entry, nullptr);
  // Taken before the key press, since the raw pointer may dangle afterwards. Here the dialog must
  // be destroyed, not merely hidden.
  WidgetGuard open(*dialog);
  // The key goes to the text entry and not to the dialog as in the test above, so an entry that
  // swallowed Escape would fail here.
  ASSERT_TRUE(qv::test::pressKey(*entry, GDK_KEY_Escape));
  EXPECT_TRUE(qv::test::waitUntil([&] { return !open.alive(); }));
}

TEST_F(MainShellTest, TheSettingsWindowOpensAtItsPage) {
  MainShell& shell = showShell();
  struct Case {
    core::SettingsSection page;
    const char* title;
  } cases[] = {{core::SettingsSection::general, "Chung"}, {core::SettingsSection::logs, "Nhật ký & kết nối"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    openSettingsWindow(window(), c.page);
    Gtk::Window* dialog = nullptr;
    ASSERT_TRUE(qv::test::waitUntil([&] { return (dialog = dialogTitled("Cài đặt")) != nullptr; }));
    EXPECT_TRUE(qv::test::waitUntil([&] { return qv::test::findByText(dialog, c.title) != nullptr; }));
    Gtk::Widget* close = findByName(dialog, "Đóng (Esc)");
    ASSERT_NE(close, nullptr);
    // Each window must be gone before the next round, or dialogTitled would find the previous one,
    // which has the same title, and look for the new page in it.
    WidgetGuard open(*dialog);
    ASSERT_TRUE(qv::test::click(*close));
    EXPECT_TRUE(qv::test::waitUntil([&] { return !open.alive(); }));
  }
  showQuickRepliesManager(shell);
  EXPECT_TRUE(qv::test::waitUntil([&] { return dialogTitled("Tin nhắn nhanh") != nullptr; }));
}

TEST_F(MainShellTest, Screenshots) {
  // Set before the shell is built, so its first layout already has a conversation open. c2 is one
  // of those stored in SetUp.
  scope().set(openConversationIdProvider, std::string("c2"));
  showShell();
  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(theme);
    // One width for each look: 1320 gives the rail, the wide column and the list; 900 leaves the
    // section 827 px, so the column is narrow; 500 has the bottom bar and only the list's strip.
    for (int width : {1320, 900, 500}) {
      sizeTo(width, 840);
      // Lets running animations end, so the picture does not catch a half-finished frame.
      advance(400);
      qv::test::waitForIdle();
      // For example "shell-900-dark"; without both parts a later picture would overwrite an
      // earlier one.
      const std::string name =
          "shell-" + std::to_string(width) + (theme == ui::Brightness::light ? "-light" : "-dark");
      screenshot(name);
    }
  }
}

}  // namespace
}  // namespace qv::shell
