// The security page in a real window: the PIN rows before and after turning the PIN off, lock
// now, signing out other devices against the scripted server, logging out, and its look.
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>

#include "app/security/security_logout_dialog.h"
#include "app/security/security_page.h"
#include "app/security/security_pin_setup_dialog.h"
#include "app/ui_kit/ui_kit_settings_row.h"
#include "tests/app/security/security_test_support.h"
#include "tests/server/test_server.h"

namespace qv::security {
namespace {

using qv::test::click;
using qv::test::findByName;
using qv::test::findByText;
using qv::test::typeText;
using qv::test::waitUntil;

// Shows a SecurityPage over a real application state and presses its buttons, following each into
// the dialog it opens and back to the page. Results are read from three places: the callbacks
// counted in locks_ and logouts_, the page's lastNotice() and busy(), and the state itself. Pauses
// run on the manual clock, while PIN checks and server calls finish in real time and need
// waitUntil(). A test that builds the page twice must empty the window before the second make().
constexpr const char* kRevokePath = "/api/v1/app/auth/sessions/revoke-others";

class SecurityPageTest : public test::SecurityUiTest {
 protected:
  // Builds a new page on each call and points page_ at it, while state_, locks_ and logouts_ carry
  // over. The page sits inside a SettingsRevealScope even when there is no label to reveal.
  SecurityPage& make(const core::StoredSession& account, std::optional<std::string> revealLabel = std::nullopt) {
    core::AccountPaths paths;
    paths.dataFolder = folder_ + "/accounts/" + account.folderName();
    page_ = Gtk::make_managed<SecurityPage>(
        state_, account, paths,
        SecurityPageActions{[this] { ++locks_; }, [this](bool wipe) { logouts_.push_back(wipe); }});
    show(*Gtk::make_managed<ui::SettingsRevealScope>(std::move(revealLabel), *page_));
    return *page_;
  }
  // Searches under the current page only; the texts of a dialog have to be looked up from the
  // dialog's own window.
  Gtk::Widget* text(const std::string& t) { return findByText(page_, t); }

  SecurityPage* page_ = nullptr;
  int locks_ = 0;
  std::vector<bool> logouts_;
};

TEST_F(SecurityPageTest, PinRowsFollowThePinAndTurningItOffSaysSo) {
  // The PIN is stored before the page is built, so its first rows already show the PIN as on.
  test::awaitDone([&](core::AppState::Done done) { state_->setPin(an_, "2580", done); });
  SecurityPage& page = make(an_);
  EXPECT_NE(text("Đang bật — 4 số"), nullptr);
  EXPECT_NE(text("Đổi mã"), nullptr);
  EXPECT_NE(text("Khoá ngay"), nullptr);
  EXPECT_EQ(text("Đặt mã PIN…"), nullptr);
  EXPECT_NE(findByName(&page, "Đang bật — 4 số"), nullptr);
  ASSERT_TRUE(click(*text("Khoá")));
  EXPECT_EQ(locks_, 1);

  ASSERT_TRUE(click(*text("Tắt")));
  Gtk::Window* dialog = test::findWindow("Tắt mã PIN");
  ASSERT_NE(dialog, nullptr);
  auto* keypad = dynamic_cast<PinSetupDialog*>(dialog)->keypad();
  ASSERT_TRUE(typeText(*keypad, "2580"));
  // Two waits follow each other: the 120 ms completion pause passes on the manual clock, then the
  // PIN is hashed on a worker, which only real time can finish.
  clock_.advance(120);
  ASSERT_TRUE(waitUntil([&] { return page.lastNotice() == "Đã tắt mã PIN."; }, 20000));
  qv::test::waitForIdle();
  // The page is not built again here: the same page has to swap its rows once the PIN is gone.
  EXPECT_NE(text("Chưa đặt mã PIN"), nullptr);
  EXPECT_NE(text("Đặt mã PIN…"), nullptr);
  EXPECT_EQ(text("Khoá ngay"), nullptr);
  EXPECT_FALSE(state_->hasPin(an_));
}

TEST_F(SecurityPageTest, TheRevealLabelPinLightsThePinRowWhateverItsTitle) {
  // The order matters: the PIN set in the second pass stays in state_, so the pass without a PIN
  // has to come first.
  for (bool pin : {false, true}) {
    SCOPED_TRACE(pin ? "with a PIN" : "without a PIN");
    if (pin) test::awaitDone([&](core::AppState::Done done) { state_->setPin(an_, "2580", done); });
    // page_ is still null in the first pass, when the window holds no page to remove.
    if (page_) window().remove();
    SecurityPage& page = make(an_, std::string("pin"));
    // No manual time passes before the check, so the highlight is looked at as it starts.
    clock_.advance(0);
    auto* row = dynamic_cast<ui::SettingsTile*>(findByName(&page, pin ? "Đang bật — 4 số" : "Chưa đặt mã PIN"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->highlighted());
    if (pin) {
      // The label must pick out one row: "Khoá ngay" is there only with a PIN, yet it is not
      // revealed by "pin".
      EXPECT_FALSE(dynamic_cast<ui::SettingsTile*>(findByName(&page, "Khoá ngay"))->revealed());
    }
  }
}

TEST_F(SecurityPageTest, EveryButtonIsAnnouncedByItsText) {
  for (bool pin : {false, true}) {
    SCOPED_TRACE(pin ? "with a PIN" : "without a PIN");
    if (pin) test::awaitDone([&](core::AppState::Done done) { state_->setPin(an_, "2580", done); });
    if (page_) window().remove();
    SecurityPage& page = make(an_);
    if (!pin) {
      Gtk::Widget* set = findByName(&page, "Đặt mã PIN…");
      ASSERT_NE(set, nullptr);
      EXPECT_EQ(qv::test::accessibleRole(*set), ATK_ROLE_PUSH_BUTTON);
    }
    // Comparing with an empty list, rather than checking a size, makes a failure print the names
    // of the offending buttons.
    EXPECT_EQ(test::buttonsWithoutTextNames(page), std::vector<std::string>{});
  }
}

TEST_F(SecurityPageTest, SigningOutOtherDevicesAsksThenReportsTheCount) {
  qv::test::TestServer server;
  // The answer is held back a moment so the page can be seen while the call runs.
  server.script(
      Json::array({{{"path", kRevokePath}, {"status", 200}, {"delayMs", 800}, {"body", {{"revoked", 3}}}}}));
  // The account must carry the test server's address; an_ points at another host, and its call
  // would never reach the script.
  core::StoredSession account = test::account(server.baseUrl());
  SecurityPage& page = make(account);

  // Cancelling sends nothing and leaves the button as it was.
  ASSERT_TRUE(click(*text("Đăng xuất thiết bị khác")));
  Gtk::Window* ask = test::findWindow("Đăng xuất các thiết bị khác?");
  ASSERT_NE(ask, nullptr);
  ASSERT_TRUE(click(*findByText(ask, "Huỷ")));
  qv::test::waitForIdle();
  EXPECT_FALSE(page.busy());
  // The request log proves that cancelling stayed local; it also lets the count at the end stand
  // for the confirmed call alone.
  EXPECT_TRUE(server.requests().empty());

  ASSERT_TRUE(click(*text("Đăng xuất thiết bị khác")));
  ask = test::findWindow("Đăng xuất các thiết bị khác?");
  ASSERT_NE(ask, nullptr);
  ASSERT_TRUE(click(*findByText(ask, "Đăng xuất thiết bị khác")));
  // Checked with no wait in between: the page has to be busy as soon as the question is confirmed,
  // and the 800 ms delay keeps it so for the checks below.
  ASSERT_TRUE(page.busy());
  auto* working = dynamic_cast<Gtk::Button*>(findByName(page_, "Đang xử lý…"));
  ASSERT_NE(working, nullptr);
  EXPECT_FALSE(working->get_sensitive());
  // Called directly because the button is insensitive and a click could not test the guard. The
  // repeated call must stop before the question, so no dialog may be open afterwards.
  page.signOutOtherDevices();  // no second request while one runs
  EXPECT_EQ(test::findWindow("Đăng xuất các thiết bị khác?"), nullptr);
  ASSERT_TRUE(waitUntil([&] { return !page.lastNotice().empty(); }, 20000));
  EXPECT_EQ(page.lastNotice(), "Đã đăng xuất 3 thiết bị khác.");
  EXPECT_FALSE(page.busy());
  const Json requests = server.requests();
  // One request in all: neither the cancelled question nor the repeated call sent another.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["path"], kRevokePath);
}

TEST_F(SecurityPageTest, ARefusalIsShownWithItsText) {
  core::StoredSession account = an_;
  // Without a refresh token the sign-out is refused, so this test needs no server. The question is
  // still asked first, and the refusal appears only after it is confirmed.
  account.refreshToken.clear();
  SecurityPage& page = make(account);
  page.signOutOtherDevices();
  Gtk::Window* ask = test::findWindow("Đăng xuất các thiết bị khác?");
  ASSERT_NE(ask, nullptr);
  ASSERT_TRUE(click(*findByText(ask, "Đăng xuất thiết bị khác")));
  ASSERT_TRUE(waitUntil([&] { return !page.lastNotice().empty(); }, 20000));
  EXPECT_EQ(page.lastNotice(),
            "Không thực hiện được: Phiên này chưa dùng đăng nhập thiết bị — không thu hồi được.");
}

TEST_F(SecurityPageTest, LogOutGoesThroughTheDialogWithItsWipeChoice) {
  SecurityPage& page = make(an_);
  struct Case {
    bool tick;
    const char* button;
    // The expected list is cumulative, since logouts_ is not emptied between cases: cancelling
    // leaves {}, the next case adds false, and the last adds true to give {false, true}.
    std::vector<bool> logouts;
  } cases[] = {{true, "Huỷ", {}}, {false, "Đăng xuất", {false}}, {true, "Đăng xuất", {false, true}}};
  for (const Case& c : cases) {
    ASSERT_TRUE(click(*text("Đăng xuất…")));
    Gtk::Window* dialog = test::findWindow("Đăng xuất tài khoản này?");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(findByText(dialog, "Bạn có thể đăng nhập lại bất cứ lúc nào."), nullptr);
    EXPECT_NE(findByText(dialog, "chat.example.com"), nullptr);
    auto* logout = dynamic_cast<LogoutDialog*>(dialog);
    ASSERT_NE(logout, nullptr);
    // The first case ticks the box and then cancels, so this also checks in the second case that a
    // new dialog does not remember the tick.
    EXPECT_FALSE(logout->wipe());
    // True for the first case only, so the dialog is pictured once, before its box is ticked.
    if (&c == cases) {
      EXPECT_TRUE(qv::test::saveScreenshot(*dialog, qv::test::screenshotPath("security-logout-dialog")));
    }
    if (c.tick) {
      ASSERT_TRUE(click(*findByText(dialog, "Xoá dữ liệu trên máy này")));
    }
    EXPECT_EQ(logout->wipe(), c.tick);
    ASSERT_TRUE(click(*findByText(dialog, c.button)));
    qv::test::waitForIdle();
    EXPECT_EQ(logouts_, c.logouts) << c.button;
  }
  (void)page;
}

TEST_F(SecurityPageTest, LooksRightInBothThemes) {
  test::awaitDone([&](core::AppState::Done done) { state_->setPin(an_, "258046", done); });
  make(an_);
  settle();
  EXPECT_FALSE(screenshot("security-page-light").empty());
  // The light page leaves the window before the theme changes, so the second picture shows a page
  // built entirely under the dark theme.
  window().remove();
  ui::installAppTheme(ui::Brightness::dark);
  make(an_);
  settle();
  EXPECT_FALSE(screenshot("security-page-dark").empty());
  ui::installAppTheme(ui::Brightness::light);
}

}  // namespace
}  // namespace qv::security
