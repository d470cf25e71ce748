// The account button and its menu in real windows over a real account: the button's forms and
// status, the header with the attendance card (fetched at each opening), the other saved
// accounts, the actions each entry starts, and what acts in place.
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>

#include "app/core/core_root_scope.h"
#include "app/core/core_server_address.h"
#include "app/security/security_logout_dialog.h"
#include "app/shell/shell_account_menu.h"
#include "app/shell/shell_attendance.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::shell {
namespace {

using core::StoredSession;
using qv::test::findAllByName;
using qv::test::findByName;
using qv::test::findByText;
using test::localMillis;
using test::ShellFixture;

// Stands for the scripted server's address in saved accounts.
const std::string kOwnServer = "own-server";

// Stands in for the server connection: start() overrides the real connection provider with one
// that watches this holder. A test can then change the state through the scope, and the menu
// follows.
const StateHolder<std::optional<bool>> testConnectedProvider{"menuTestConnected", true};

StoredSession saved(const std::string& base, const std::string& id, const std::string& name, bool usable = true) {
  StoredSession s;
  s.baseUrl = base;
  s.userId = id;
  s.name = name;
  s.email = id + "@example.com";
  if (usable) s.legacyToken = "legacy-" + id;
  return s;
}

// Tests call start(), then menu(), then openMenu(), in this order: the button needs the opened
// account's scope, and the panel exists only while the menu is open. What the menu's entries start
// is recorded in the fixture's log, which the tests read instead of carrying out a real switch or
// logout.
class AccountMenuTest : public test::ShellWindowTest {
 protected:
  AccountMenuTest() : test::ShellWindowTest(900, 760) {}

  // Opens the account (connection flag from testConnectedProvider) with these accounts saved
  // after the current one.
  void start(const std::vector<StoredSession>& others = {}, bool withPin = false) {
    // The fixed time of 10:45 makes the attendance text predictable: with a check-in at 08:20 the
    // card must say 2g25.
    open(localMillis(2026, 3, 15, 10, 45), {overrideWith(session::serverConnectedProvider, [](Ref& ref) {
                                              return ref.watch(testConnectedProvider);
                                            })});
    std::vector<StoredSession> listed;
    for (StoredSession other : others) {
      // The scripted server's address is taken from the opened account, so the placeholder is
      // replaced here, after open(). The loop works on copies and leaves the caller's list as it
      // was.
      if (other.baseUrl == kOwnServer) other.baseUrl = fixture().account.baseUrl;
      listed.push_back(other);
    }
    saveAccounts(listed, withPin);
  }

  // Puts a new account button at the bottom left of the window and makes it the one that the other
  // helpers work on. The compact form gets a column 80 px wide and the wide form 320 px. The scope
  // is set before the button is shown.
  AccountMenu& menu(bool compact = true) {
    auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    menu_ = Gtk::make_managed<AccountMenu>(compact);
    menu_->set_halign(Gtk::ALIGN_START);
    menu_->set_valign(Gtk::ALIGN_END);
    holder->pack_end(*menu_, false, false);
    holder->set_size_request(compact ? 80 : 320, -1);
    holder->set_halign(Gtk::ALIGN_START);
    menu_->setScope(fixture().scope.get());
    show(*holder);
    settle();
    return *menu_;
  }

  // Opens the menu with a real click on the button and waits until it is on screen.
  AccountMenuPanel& openMenu() {
    // The menu must be closed here, since a click on the button of an open menu closes it. The
    // returned panel belongs to this opening alone: it is freed after closing, so a caller must
    // fetch a new one each time.
    EXPECT_FALSE(menu_->menuOpen());
    EXPECT_TRUE(qv::test::click(*menu_->button()));
    EXPECT_TRUE(waitFor([&] { return menu_->panel() && menu_->panel()->get_mapped(); }));
    settle();
    return *menu_->panel();
  }
  // Clicks an entry of the open menu by its accessible name. The result tells that the entry was
  // there and took the click, not that its action is done, so callers wait for the effect
  // themselves.
  bool choose(const std::string& name) {
    auto* entry = findByName(menu_->panel(), name);
    EXPECT_NE(entry, nullptr) << name;
    if (!entry) return false;
    const bool clicked = qv::test::click(*entry);
    settle();
    return clicked;
  }
  // Waits for both signs of closing: the menu reports itself closed and its panel is no longer
  // held. Opening it again before that would break what openMenu() expects.
  bool waitClosed() {
    return waitFor([&] { return !menu_->menuOpen() && menu_->panel() == nullptr; });
  }
  int attendanceCalls() {
    int n = 0;
    for (const Json& r : fixture().server.requests()) {
      // The address alone does not identify the request, so the action in its body must match too.
      // The body is checked to be an object first, because a request may have none or carry
      // something else, and value() needs an object.
      if (r.contains("body") && r["body"].is_object() && r["body"].value("action", "") == kAttendanceAction &&
          r.value("path", "") == "/api/v1/app/api-task") {
        ++n;
      }
    }
    return n;
  }
  // Walks the panel depth first and gives the first attendance card, or null when the menu is
  // closed or has no card. The search is a std::function because a lambda has no name by which to
  // call itself.
  AttendanceCard* card() {
    std::function<AttendanceCard*(Gtk::Widget&)> find = [&](Gtk::Widget& w) -> AttendanceCard* {
      if (auto* c = dynamic_cast<AttendanceCard*>(&w)) return c;
      if (auto* box = dynamic_cast<Gtk::Container*>(&w)) {
        for (auto* child : box->get_children()) {
          if (auto* found = find(*child)) return found;
        }
      }
      return nullptr;
    };
    return menu_->panel() ? find(*menu_->panel()) : nullptr;
  }
  // Finds the list of other accounts as the first scrolled window in the panel. Null is what a
  // test expects when there are no other accounts, so another scrolled area placed before the list
  // would mislead this helper.
  Gtk::ScrolledWindow* accountList() {
    std::function<Gtk::ScrolledWindow*(Gtk::Widget&)> find = [&](Gtk::Widget& w) -> Gtk::ScrolledWindow* {
      if (auto* s = dynamic_cast<Gtk::ScrolledWindow*>(&w)) return s;
      if (auto* box = dynamic_cast<Gtk::Container*>(&w)) {
        for (auto* child : box->get_children()) {
          if (auto* found = find(*child)) return found;
        }
      }
      return nullptr;
    };
    return menu_->panel() ? find(*menu_->panel()) : nullptr;
  }

  // Set by menu(); the other helpers need it. The widget is managed by its holder box and goes
  // away with the window's content.
  AccountMenu* menu_ = nullptr;
};

TEST_F(AccountMenuTest, TheHeaderShowsWhoWithTodaysAttendance) {
  start();
  AccountMenu& m = menu();
  EXPECT_EQ(m.button()->get_tooltip_text(), "Người dùng thử — tài khoản, giao diện, đăng xuất");
  EXPECT_EQ(accessibleDescription(*m.button()), "connected");
  AccountMenuPanel& panel = openMenu();
  EXPECT_NE(findByText(&panel, "Người dùng thử"), nullptr);
  auto* subtitle = findByText(&panel, "demo@example.com");
  ASSERT_NE(subtitle, nullptr);
  EXPECT_EQ(subtitle->get_tooltip_text(), "demo@example.com · " + core::serverAddressText(fixture().server.baseUrl()));
  // The card is filled by a request sent when the menu opens, so its line comes some time after
  // the panel is on screen and has to be waited for.
  ASSERT_TRUE(waitFor([&] { return card() && card()->shownLine(); }));
  EXPECT_EQ(card()->shownLine()->text, "Vào 08:20 (muộn 20p) · 2g25");
  EXPECT_EQ(card()->shownLine()->colour, ui::AppColor::fromHex("#D97706"));
  EXPECT_NE(findByText(&panel, "Vào 08:20 (muộn 20p) · 2g25"), nullptr);
  screenshot("shell_account_menu_open");
}

TEST_F(AccountMenuTest, EveryOpeningAsksForAttendanceAgain) {
  start();
  menu();
  openMenu();
  ASSERT_TRUE(waitFor([&] { return card() && card()->shownLine(); }));
  EXPECT_EQ(attendanceCalls(), 1);
  // A second tap on the button closes the menu; the answer goes with it.
  ASSERT_TRUE(qv::test::click(*menu_->button()));
  ASSERT_TRUE(waitClosed());

  // Scripts a failure for the next attendance request. The first opening was answered with a line,
  // so text left over from it would show up here.
  fixture().server.script(Json::array({{{"path", "/api/v1/app/api-task"}, {"action", kAttendanceAction},
                                        {"status", 500}, {"body", {{"message", "lỗi"}}}}}));
  openMenu();
  // The count rises when the request reaches the server, which is before its reply has been
  // handled. That is why the test goes on waiting below before it looks at the card.
  ASSERT_TRUE(waitFor([&] { return attendanceCalls() == 2; }));
  ASSERT_NE(card(), nullptr);
  // The failure's reply is let in before looking: nothing is shown, no message either.
  qv::test::waitForIdle(300);
  settle();
  EXPECT_EQ(card()->shownLine(), std::nullopt);
  EXPECT_EQ(findByText(menu_->panel(), "Vào 08:20 (muộn 20p) · 2g25"), nullptr);
}

// A closed menu's panel is freed, so it stops watching the account.
TEST_F(AccountMenuTest, TheClosedMenusPanelIsFreed) {
  start();
  menu();
  // Watches the widget's actual end, since a panel that is merely hidden would also look closed.
  // It would still hold its watches on the account.
  auto first = std::make_unique<qv::test::FinalizeProbe>(openMenu());
  ASSERT_TRUE(qv::test::click(*menu_->button()));
  ASSERT_TRUE(waitClosed());
  EXPECT_TRUE(waitFor([&] { return first->finalized(); })) << "the closed menu's panel is still alive";
  // A second opening must give a working panel after the first was freed, and this one must stay
  // alive as long as the menu is open.
  AccountMenuPanel& again = openMenu();
  qv::test::FinalizeProbe second(again);
  EXPECT_NE(findByName(&again, "Thêm tài khoản"), nullptr);
  EXPECT_FALSE(second.finalized());
}

TEST_F(AccountMenuTest, WithOneAccountThereIsNoList) {
  start();
  menu();
  AccountMenuPanel& panel = openMenu();
  EXPECT_EQ(accountList(), nullptr);
  EXPECT_NE(findByName(&panel, "Thêm tài khoản"), nullptr);
}

TEST_F(AccountMenuTest, OtherAccountsAreListedAndOneClickSwitches) {
  const std::string base = "http://127.0.0.1:1/";
  // The same user on the same server is the current account, whatever its name.
  start({saved(base, "1", "Cùng id, máy chủ khác"), saved(kOwnServer, "1", "Bản sao"),
         saved(base, "7", "Cần đăng nhập", false)});
  // Three saved accounts and the current one. "Bản sao" does remain in the saved list; it is the
  // menu that leaves it out, because its server and id are those of the current account.
  ASSERT_EQ(fixture().appState->accounts().size(), 4u);
  menu();
  AccountMenuPanel& panel = openMenu();
  ASSERT_NE(accountList(), nullptr);
  auto* sameId = findByName(&panel, "Cùng id, máy chủ khác");
  auto* stale = findByName(&panel, "Cần đăng nhập");
  ASSERT_NE(sameId, nullptr);
  ASSERT_NE(stale, nullptr);
  EXPECT_EQ(findByName(&panel, "Bản sao"), nullptr) << "the current account is not listed";
  // The current account's name may appear in the panel, but not on a hover region, which is what a
  // clickable row is made of.
  for (auto* named : findAllByName(&panel, "Người dùng thử")) {
    EXPECT_EQ(dynamic_cast<ui::HoverRegion*>(named), nullptr) << "only the header names the current account";
  }
  EXPECT_NE(findByText(sameId, "  127.0.0.1:1"), nullptr);
  // Looks through the row and everything inside it for the tooltip that asks for a new login, so
  // the test does not depend on where in the row the mark sits.
  auto hasWarning = [](Gtk::Widget* row) {
    std::function<bool(Gtk::Widget&)> find = [&](Gtk::Widget& w) {
      if (w.get_tooltip_text() == "Cần đăng nhập lại") return true;
      if (auto* box = dynamic_cast<Gtk::Container*>(&w)) {
        for (auto* child : box->get_children()) {
          if (find(*child)) return true;
        }
      }
      return false;
    };
    return find(*row);
  };
  EXPECT_FALSE(hasWarning(sameId));
  EXPECT_TRUE(hasWarning(stale));

  // An account that needs a new login can still be chosen: the switch is asked for with its id, as
  // for other accounts.
  ASSERT_TRUE(choose("Cần đăng nhập"));
  ASSERT_TRUE(waitFor([&] { return !fixture().log.switchedTo.empty(); }));
  EXPECT_EQ(fixture().log.switchedTo, std::vector<std::string>{"7"});
  EXPECT_TRUE(waitClosed()) << "choosing a menu item closes the menu";
}

TEST_F(AccountMenuTest, MoreThanFiveOtherAccountsScrollWithTheThumbShown) {
  // Five accounts are the most that are shown without a permanent scrollbar, and six are the first
  // number that needs one.
  for (int count : {5, 6}) {
    SCOPED_TRACE(count);
    std::vector<StoredSession> others;
    // All of them have the user id 9 but each has its own server, so they count as different
    // accounts.
    for (int i = 0; i < count; ++i) others.push_back(saved("https://s" + std::to_string(i) + ".example/", "9", "Khác " + std::to_string(i)));
    // The second round needs a fresh account. The widgets are removed before the fixture is reset,
    // because the menu works with the scope that the fixture owns.
    if (fixture_) {
      window().remove();
      fixture_.reset();
    }
    start(others);
    menu();
    openMenu();
    auto* list = accountList();
    ASSERT_NE(list, nullptr);
    Gtk::PolicyType h, v;
    list->get_policy(h, v);
    EXPECT_EQ(v, count > 5 ? Gtk::POLICY_ALWAYS : Gtk::POLICY_AUTOMATIC);
    // The list may be lower than 190 px with five accounts but must be exactly that high with six,
    // which shows that the limit is reached and then held.
    EXPECT_LE(list->get_allocated_height(), 190);
    if (count > 5) {
      EXPECT_EQ(list->get_allocated_height(), 190);
    }
  }
}

TEST_F(AccountMenuTest, AnAccountWithoutNameShowsItsEmailAndTheServer) {
  clock_.reset();
  open(localMillis(2026, 3, 15, 10, 45));
  // Reopen with a nameless account.
  fixture().closeSession();
  // The name is cleared between closing and opening, so that the new session starts without one.
  // The e-mail then takes the name's place on the button and in the header.
  fixture().account.name = "";
  ASSERT_TRUE(fixture().openSession());
  menu(false);
  EXPECT_EQ(accessibleName(*menu_->button()), "demo@example.com");
  AccountMenuPanel& panel = openMenu();
  EXPECT_NE(findByText(&panel, "demo@example.com"), nullptr);
  EXPECT_NE(findByText(&panel, core::serverAddressText(fixture().server.baseUrl())), nullptr)
      << "the subtitle shows the server instead of repeating the e-mail";
}

TEST_F(AccountMenuTest, ThemeAndKeepOnTopActInPlace) {
  start();
  menu();
  AccountMenuPanel& panel = openMenu();
  ASSERT_TRUE(choose("Tối"));
  EXPECT_EQ(fixture().themeMode->value(), core::ThemeMode::dark);
  EXPECT_TRUE(menu_->menuOpen()) << "the theme picker leaves the menu open";

  // The test does not assume how keep-on-top starts. It reads the value, then expects the opposite
  // value and the opposite pin icon after the click.
  const bool before = core::rootScope().read(core::keepOnTopProvider);
  ASSERT_NE(findByName(&panel, before ? "pin-filled" : "pin-outlined"), nullptr);
  ASSERT_TRUE(choose("Luôn trên cùng"));
  EXPECT_EQ(core::rootScope().read(core::keepOnTopProvider), !before);
  // The icon is looked up in the same open panel, so the entry must redraw itself when the setting
  // changes, without the menu being opened again.
  EXPECT_TRUE(waitFor([&] { return findByName(&panel, !before ? "pin-filled" : "pin-outlined") != nullptr; }));
  EXPECT_TRUE(menu_->menuOpen()) << "keep-on-top leaves the menu open";
  auto* row = findByName(&panel, "Luôn trên cùng");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->get_tooltip_text(), "Luôn hiện cửa sổ Quorvel trên các cửa sổ khác (Ctrl+Shift+P)");
}

TEST_F(AccountMenuTest, WithoutAPinTheTileOpensThePrivacySettings) {
  start();
  menu();
  AccountMenuPanel& panel = openMenu();
  EXPECT_EQ(findByName(&panel, "Khoá ngay"), nullptr);
  auto* settings = findByName(&panel, "Cài đặt");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->get_tooltip_text(), "Cài đặt (Ctrl+,)");
  // Counts the visible top-level windows other than the test's own. Tooltips are left out because
  // they come and go with the pointer and would disturb the count.
  auto otherWindows = [&] {
    int shown = 0;
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (w != &window() && w->get_visible() && w->get_type_hint() != Gdk::WINDOW_TYPE_HINT_TOOLTIP) ++shown;
    }
    return shown;
  };
  // Counted before the click, so that windows which were already there do not matter and exactly
  // one more is expected.
  const int before = otherWindows();
  ASSERT_TRUE(choose("Mã PIN"));
  EXPECT_TRUE(waitClosed());
  // The settings window opens over the shell (at its privacy page).
  EXPECT_TRUE(waitFor([&] { return otherWindows() == before + 1; }));
  // Without a PIN there is nothing to unlock with, so the tile must lead to the settings and not
  // lock.
  EXPECT_EQ(fixture().log.lockNow, 0);
}

TEST_F(AccountMenuTest, WithAPinTheTileLocksAtOnce) {
  // The PIN is saved together with the accounts, before the menu is built. The same place in the
  // menu then offers "Khoá ngay" instead of "Mã PIN".
  start({}, true);
  menu();
  AccountMenuPanel& panel = openMenu();
  EXPECT_EQ(findByName(&panel, "Mã PIN"), nullptr);
  ASSERT_TRUE(choose("Khoá ngay"));
  EXPECT_TRUE(waitFor([&] { return fixture().log.lockNow == 1; }));
  EXPECT_TRUE(waitClosed());
}

TEST_F(AccountMenuTest, AddingAnAccountAndLoggingOutGoThroughTheActions) {
  start();
  menu();
  openMenu();
  ASSERT_TRUE(choose("Thêm tài khoản"));
  EXPECT_TRUE(waitFor([&] { return fixture().log.addAccount == 1; }));
  ASSERT_TRUE(waitClosed());

  // Gives the logout dialog that is still waiting for an answer. One that is finished may stay
  // visible for a moment while it closes, and it must not be taken for the next one.
  auto logoutDialog = [] {
    security::LogoutDialog* found = nullptr;
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (auto* d = dynamic_cast<security::LogoutDialog*>(w); d && d->get_visible() && !d->finished()) found = d;
    }
    return found;
  };
  // Cancelled: nothing happens.
  openMenu();
  ASSERT_TRUE(choose("Đăng xuất"));
  security::LogoutDialog* dialog = nullptr;
  // The condition also stores the dialog it finds, so the pointer is set once the wait succeeds.
  // It is good for this dialog only; the second logout looks it up again.
  ASSERT_TRUE(waitFor([&] { return (dialog = logoutDialog()) != nullptr; }));
  auto* cancel = findByText(dialog, "Huỷ");
  ASSERT_NE(cancel, nullptr);
  ASSERT_TRUE(qv::test::click(*cancel));
  ASSERT_TRUE(waitFor([&] { return logoutDialog() == nullptr; }));
  EXPECT_TRUE(fixture().log.logouts.empty());

  // Confirmed with the wipe choice.
  ASSERT_TRUE(waitClosed());
  openMenu();
  ASSERT_TRUE(choose("Đăng xuất"));
  ASSERT_TRUE(waitFor([&] { return (dialog = logoutDialog()) != nullptr; }));
  EXPECT_NE(findByText(dialog, "Đăng xuất tài khoản này?"), nullptr);
  // The wipe choice has to reach the action: the log must hold exactly one logout, with true,
  // which also proves that the cancelled one was not recorded.
  dialog->setWipe(true);
  auto* confirm = findByText(dialog, "Đăng xuất");
  ASSERT_NE(confirm, nullptr);
  ASSERT_TRUE(qv::test::click(*confirm));
  ASSERT_TRUE(waitFor([&] { return !fixture().log.logouts.empty(); }));
  EXPECT_EQ(fixture().log.logouts, std::vector<bool>{true});
}

TEST_F(AccountMenuTest, WhileDisconnectedTheDotIsAmberAndTheWideButtonSaysSo) {
  start();
  // The connection is already down when the button is built, so the first look must show it.
  // Setting it to true further down checks the other way, a change while the button is on screen.
  fixture().scope->set(testConnectedProvider, false);
  AccountMenu& wide = menu(false);
  EXPECT_NE(findByText(&wide, "Đang kết nối lại…"), nullptr);
  EXPECT_EQ(accessibleDescription(*wide.button()), "reconnecting");
  EXPECT_EQ(wide.button()->get_tooltip_text(), "") << "the wide form has no tooltip";
  fixture().scope->set(testConnectedProvider, true);
  settle();
  EXPECT_NE(findByText(&wide, "Đang hoạt động"), nullptr);
  EXPECT_EQ(accessibleDescription(*wide.button()), "connected");
  screenshot("shell_account_menu_wide_button");
}

}  // namespace
}  // namespace qv::shell
