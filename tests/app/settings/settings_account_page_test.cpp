// The account page in real windows over a real account (scripted server, encrypted database,
// sync worker): who is signed in and the session without a token, the other saved accounts with
// switch or sign-in, what each button asks the account actions for once the real settings window
// has closed, and logging out through the log-out dialog.
#include <gtest/gtest.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/core_language.h"
#include "app/core/core_server_address.h"
#include "app/security/security_logout_dialog.h"
#include "app/settings/settings_index.h"
#include "app/settings/settings_ui_account_page.h"
#include "app/settings/settings_ui_pending_pages.h"
#include "app/settings/settings_ui_window.h"
#include "app/ui_kit/ui_kit_settings_row.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::settings {
namespace {

using core::StoredSession;

// Shows the account page over the fixture's open account and checks its rows, its buttons and what
// they ask for. A test first calls open(), then saveAccounts() with the list to offer, and only
// then builds the page, either alone in the test's window or inside the real settings window. Rows
// and buttons are found by accessible name beneath page_, and their effects are read from the
// fixture's log. Saved accounts made by this helper carry no tokens, so a test adds just those
// that should decide between switching and signing in.
StoredSession saved(const std::string& base, const std::string& id, const std::string& name) {
  StoredSession s;
  s.baseUrl = base;
  s.userId = id;
  s.name = name;
  s.email = id + "@example.com";
  return s;
}

// Every label text and tooltip under widget, in order.
void collectTexts(Gtk::Widget& widget, std::vector<std::string>& out) {
  // Takes the widget's own text before its children's, which gives the order of the widget tree.
  // Tooltips are included because a secret could surface there without being in a label.
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) out.push_back(label->get_text());
  if (widget.get_has_tooltip()) out.push_back(widget.get_tooltip_text());
  if (auto* box = dynamic_cast<Gtk::Container*>(&widget)) {
    for (Gtk::Widget* child : box->get_children()) collectTexts(*child, out);
  }
}

// Adds lookups by row title to the shell's window fixture. They all start at page_, so a page has
// to be shown before any of them is used.
class AccountPageTest : public shell::test::ShellWindowTest {
 protected:
  AccountPageTest() : ShellWindowTest(820, 900) {}

  // The page in the test's window, over the open account.
  AccountPage& showPage() {
    // The page is managed, so the container it is put into owns it and page_ merely points at it.
    page_ = Gtk::make_managed<AccountPage>();
    return showView(page_);
  }
  // The real settings window over the test's window, opened on the account section, whose page
  // is this one.
  SettingsWindow& openSettingsWindow() {
    // The window builds its pages through this factory, so page_ is set when the account section
    // is built and not before. Other sections get their pending page.
    SettingsPageFactory pages = [this](SettingsSection section) -> Gtk::Widget* {
      if (section != SettingsSection::account) return buildPendingSettingsPage(section);
      page_ = Gtk::make_managed<AccountPage>();
      return page_;
    };
    auto* settings = new SettingsWindow(&window(), SettingsSection::account, fixture().scope.get(), pages);
    settings->show_all();
    settings->present();
    // The page has to be mapped and have drawn a frame before it is clicked or captured. The null
    // check covers the time before the factory has run.
    EXPECT_TRUE(waitFor([&] { return page_ && page_->get_mapped(); }));
    EXPECT_TRUE(qv::test::waitForFrame(*page_));
    settle();
    return *settings;
  }
  // Searches the open windows instead of keeping a pointer, which could outlive the window it
  // points to. A window that has finished counts as closed even while it is still listed.
  static bool settingsWindowOpen() {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (auto* s = dynamic_cast<SettingsWindow*>(w); s && s->get_visible() && !s->finished()) return true;
    }
    return false;
  }

  // The open account's server with the user id and name given.
  StoredSession onOwnServer(const std::string& id, const std::string& name) {
    return saved(fixture().account.baseUrl, id, name);
  }

  std::vector<std::string> rowTitles() {
    std::vector<std::string> titles;
    // Other widgets may carry the list item role too; the cast keeps just the settings rows.
    for (Gtk::Widget* row : qv::test::findAllByRole(page_, ATK_ROLE_LIST_ITEM)) {
      if (dynamic_cast<ui::SettingsTile*>(row)) titles.push_back(qv::test::accessibleName(*row));
    }
    return titles;
  }
  // The names of the buttons inside the row titled title.
  std::vector<std::string> buttonsIn(const std::string& title) {
    // A missing row and a row without buttons both give an empty list, so a test expecting no
    // buttons has to establish separately that the row exists.
    std::vector<std::string> names;
    Gtk::Widget* row = qv::test::findByName(page_, title);
    if (!row) return names;
    for (Gtk::Widget* button : qv::test::findAllByRole(row, ATK_ROLE_PUSH_BUTTON)) {
      names.push_back(qv::test::accessibleName(*button));
    }
    return names;
  }
  // Looks for the button inside its row, since several rows have buttons of the same name. A
  // missing row or button is reported and returns false without a click.
  bool clickButtonIn(const std::string& title, const std::string& button) {
    Gtk::Widget* row = qv::test::findByName(page_, title);
    Gtk::Widget* target = row ? qv::test::findByName(row, button) : nullptr;
    EXPECT_NE(target, nullptr) << title << " / " << button;
    return target && qv::test::click(*target);
  }
  // Takes the address from the fixture and formats it with the app's own function, so the expected
  // text follows whatever address the scripted server has.
  std::string server() const { return core::serverAddressText(fixture_->account.baseUrl); }

  // Not owned. It has to be cleared once the settings window holding the page has closed.
  AccountPage* page_ = nullptr;
};

TEST_F(AccountPageTest, TheOtherSavedAccountsAreListedInOrderWithSwitchOrSignIn) {
  open();
  const std::string base = fixture().account.baseUrl;
  // Has a legacy token and no refresh token, which is enough to offer switching.
  StoredSession minh = onOwnServer("2", "Minh");
  minh.legacyToken = "legacy-minh";
  // The address lacks its last character, so its text differs from the open account's although the
  // user id is the same. The page is expected to list it as an account of its own.
  StoredSession sameUserOtherText = saved(base.substr(0, base.size() - 1), "1", "Bản viết khác");
  sameUserOtherText.legacyToken = "legacy-copy";
  // Address and user id both equal the open account's, so no row is expected for it. The different
  // name shows that names play no part in the match.
  StoredSession current = onOwnServer("1", "Bản sao của tài khoản này");
  StoredSession hoa = onOwnServer("3", "Hoa");
  hoa.refreshToken = "refresh-hoa";
  hoa.legacyToken = "legacy-hoa";  // not enough with a refresh token: the access token is empty
  StoredSession unnamed = saved("https://khac.example.vn/", "4", "");
  saveAccounts({minh, sameUserOtherText, current, hoa, unnamed});
  showPage();

  // Four rows describe the session, then come the saved accounts in their saved order without the
  // open one, and last the row for adding. Five saved accounts thus give four rows.
  EXPECT_EQ(rowTitles(), (std::vector<std::string>{"Máy chủ", "Mã người dùng", "Phiên thiết bị", "Mã truy cập", "Minh",
                                                   "Bản viết khác", "Hoa", "4@example.com", "Thêm tài khoản"}));
  EXPECT_EQ(buttonsIn("Minh"), std::vector<std::string>{"Chuyển"});
  EXPECT_EQ(buttonsIn("Bản viết khác"), std::vector<std::string>{"Chuyển"});
  EXPECT_EQ(buttonsIn("Hoa"), std::vector<std::string>{"Đăng nhập"});
  EXPECT_EQ(buttonsIn("4@example.com"), std::vector<std::string>{"Đăng nhập"});
  EXPECT_EQ(buttonsIn("Thêm tài khoản"), std::vector<std::string>{"Thêm…"});
  EXPECT_NE(qv::test::findByText(qv::test::findByName(page_, "Minh"), server()), nullptr);
  EXPECT_NE(qv::test::findByText(qv::test::findByName(page_, "Hoa"), server() + " · cần đăng nhập lại"), nullptr);
  EXPECT_NE(qv::test::findByText(qv::test::findByName(page_, "4@example.com"), "khac.example.vn · cần đăng nhập lại"),
            nullptr);
  screenshot("settings-page-account-light");
  ui::installAppTheme(ui::Brightness::dark);
  settle();
  screenshot("settings-page-account-dark");
}

TEST_F(AccountPageTest, TheSessionShowsWhereAndUntilWhenButNoToken) {
  open();
  saveAccounts({});
  showPage();
  shell::test::ShellFixture& f = fixture();
  EXPECT_NE(qv::test::findByText(page_, "Người dùng thử"), nullptr);
  EXPECT_NE(qv::test::findByText(page_, "demo@example.com"), nullptr);
  EXPECT_NE(qv::test::findByText(page_, server()), nullptr) << "the server chip";
  EXPECT_NE(qv::test::findByText(qv::test::findByName(page_, "Máy chủ"), f.account.baseUrl), nullptr);
  EXPECT_NE(qv::test::findByText(qv::test::findByName(page_, "Mã người dùng"), "1"), nullptr);
  EXPECT_NE(qv::test::findByText(qv::test::findByName(page_, "Phiên thiết bị"), "sess-1"), nullptr);
  // The clock stands at 10:45 on 15 March; the token lasts an hour.
  EXPECT_NE(qv::test::findByText(qv::test::findByName(page_, "Mã truy cập"), "hết hạn 11:45 15/3"), nullptr);
  std::vector<std::string> texts;
  collectTexts(*page_, texts);
  // Searches for each token as a part of the text, so one embedded in a longer label or tooltip is
  // found too.
  for (const std::string& text : texts) {
    for (const std::string& secret : {f.account.accessToken, f.account.refreshToken}) {
      EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
  }
  // The user id is copied whole, and the page says so.
  Gtk::Clipboard::get()->set_text("before");
  // Searched within its row, because a name as short as "1" could also match elsewhere on the
  // page.
  Gtk::Widget* userId = qv::test::findByName(qv::test::findByName(page_, "Mã người dùng"), "1");
  ASSERT_NE(userId, nullptr);
  ASSERT_TRUE(qv::test::click(*userId));
  // The clipboard held another text just before, so this value can only come from the click.
  EXPECT_TRUE(waitFor([&] { return Gtk::Clipboard::get()->wait_for_text() == "1"; }));
  EXPECT_TRUE(waitFor([&] { return qv::test::findByText(page_, "Đã sao chép.") != nullptr; }));
  // Without other accounts: one row that says so, then adding one.
  EXPECT_EQ(rowTitles(), (std::vector<std::string>{"Máy chủ", "Mã người dùng", "Phiên thiết bị", "Mã truy cập",
                                                   "Chưa có tài khoản nào khác", "Thêm tài khoản"}));
  // Means something only because the title list above has shown that this row exists.
  EXPECT_TRUE(buttonsIn("Chưa có tài khoản nào khác").empty());
}

TEST_F(AccountPageTest, InTheSettingsWindowSwitchingAndAddingCloseItFirst) {
  open();
  StoredSession minh = onOwnServer("2", "Minh");
  minh.legacyToken = "legacy-minh";
  saveAccounts({minh});
  SettingsWindow& settings = openSettingsWindow();
  ASSERT_TRUE(qv::test::saveScreenshot(settings, qv::test::screenshotPath("settings-account-window-light")));
  ui::installAppTheme(ui::Brightness::dark);
  settle();
  ASSERT_TRUE(qv::test::saveScreenshot(settings, qv::test::screenshotPath("settings-account-window-dark")));
  ui::installAppTheme(ui::Brightness::light);
  settle();
  // From this click on, the settings reference must not be used, as the window is closing.
  ASSERT_TRUE(clickButtonIn("Minh", "Chuyển"));
  EXPECT_TRUE(waitFor([] { return !settingsWindowOpen(); }));
  // Needs a wait of its own: the window being closed does not yet mean that the request has
  // reached the log.
  ASSERT_TRUE(waitFor([&] { return !fixture().log.switchedTo.empty(); }));
  EXPECT_EQ(fixture().log.switchedTo, std::vector<std::string>{"2"});
  // The page went with its window. A stale pointer here would also mislead the next
  // openSettingsWindow, whose wait takes any non-null page_ for the new page.
  page_ = nullptr;
  settle();

  openSettingsWindow();
  ASSERT_TRUE(clickButtonIn("Thêm tài khoản", "Thêm…"));
  EXPECT_TRUE(waitFor([] { return !settingsWindowOpen(); }));
  ASSERT_TRUE(waitFor([&] { return fixture().log.addAccount == 1; }));
  // Covers both visits: neither switching nor adding may log the open account out.
  EXPECT_TRUE(fixture().log.logouts.empty());
  page_ = nullptr;
}

TEST_F(AccountPageTest, LoggingOutAsksWithTheLogOutDialog) {
  open();
  saveAccounts({});
  showPage();
  // Skips finished dialogs, so that waiting for null ends once the dialog is answered, even if its
  // window is still listed.
  auto logoutDialog = [] {
    security::LogoutDialog* found = nullptr;
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (auto* d = dynamic_cast<security::LogoutDialog*>(w); d && d->get_visible() && !d->finished()) found = d;
    }
    return found;
  };
  Gtk::Widget* logout = qv::test::findByName(page_, "Đăng xuất…");
  ASSERT_NE(logout, nullptr);
  ASSERT_TRUE(qv::test::click(*logout));
  security::LogoutDialog* dialog = nullptr;
  ASSERT_TRUE(waitFor([&] { return (dialog = logoutDialog()) != nullptr; }));
  // Finishing without a value stands for backing out. The dialog is waited away before the log is
  // checked, so that an early look does not pass by chance.
  dialog->finish(std::nullopt);
  ASSERT_TRUE(waitFor([&] { return logoutDialog() == nullptr; }));
  EXPECT_TRUE(fixture().log.logouts.empty());

  ASSERT_TRUE(qv::test::click(*logout));
  ASSERT_TRUE(waitFor([&] { return (dialog = logoutDialog()) != nullptr; }));
  // The answer given here is what the log-out request carries, so the log holds exactly one entry,
  // true.
  dialog->finish(true);
  ASSERT_TRUE(waitFor([&] { return !fixture().log.logouts.empty(); }));
  EXPECT_EQ(fixture().log.logouts, std::vector<bool>{true});
}

TEST_F(AccountPageTest, ARevealOfAddingAnAccountReachesItsRow) {
  open();
  saveAccounts({});
  page_ = Gtk::make_managed<AccountPage>();
  // The reveal scope wraps the page and receives the label of the row to point out. That is why
  // showPage is not used here, and why the page is given its account scope by hand before it is
  // shown.
  auto* scope = Gtk::make_managed<ui::SettingsRevealScope>(std::string("Thêm tài khoản"), *page_);
  page_->setScope(fixture().scope.get());
  show(*scope);
  settle();
  auto* row = dynamic_cast<ui::SettingsTile*>(qv::test::findByName(page_, "Thêm tài khoản"));
  ASSERT_NE(row, nullptr);
  // A step of zero adds no time to the test clock, so the highlight is checked before any of its
  // time has passed.
  clock_->advance(0);
  settle();
  EXPECT_TRUE(row->highlighted());
  auto* other = dynamic_cast<ui::SettingsTile*>(qv::test::findByName(page_, "Mã truy cập"));
  ASSERT_NE(other, nullptr);
  // A second row that stays plain shows that the label picked out one row rather than lighting the
  // whole page.
  EXPECT_FALSE(other->highlighted());
}

// The index follows the language in force: one case per language, in one process.
class AccountPageIndexTest : public AccountPageTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The language is shared by the whole process, and the other tests look for Vietnamese texts, so
  // it is put back after each case, including one that failed.
  void TearDown() override {
    core::applyAppLanguage("vi");
    AccountPageTest::TearDown();
  }
};

TEST_P(AccountPageIndexTest, EveryRevealLabelOfTheSectionNamesOneOfItsRows) {
  // Comes before the page is built, so that the row titles and the index labels are made in the
  // same language.
  core::applyAppLanguage(GetParam());
  open();
  saveAccounts({});
  showPage();
  int labels = 0;
  for (const SettingsIndexEntry& entry : settingsIndex()) {
    // Entries of other sections have no row on this page, and an entry without a reveal label has
    // nothing to look up.
    if (entry.section != SettingsSection::account || !entry.revealLabel) continue;
    ++labels;
    auto* row = dynamic_cast<ui::SettingsTile*>(qv::test::findByName(page_, *entry.revealLabel));
    EXPECT_NE(row, nullptr) << *entry.revealLabel;
  }
  // Without this count, an index with no matching entries would pass, as the loop would check
  // nothing.
  EXPECT_GT(labels, 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, AccountPageIndexTest, ::testing::Values("vi", "en"));

}  // namespace
}  // namespace qv::settings
