// The lock screen in a real window against a real state file: wrong entries, the growing wait
// counted down on the clock, unlocking, the ways out, and its look by day and at night.
#include "app/security/security_pin_lock_screen.h"

#include "app/core/core_clock_text.h"
#include "tests/app/security/security_test_support.h"

namespace qv::security {
namespace {

using qv::test::click;
using qv::test::findByText;
using qv::test::typeText;
using qv::test::waitUntil;

class LockScreenTest : public test::SecurityUiTest {
 protected:
  void SetUp() override {
    SecurityUiTest::SetUp();
    test::awaitDone([&](core::AppState::Done done) { state_->setPin(an_, "2580", done); });
  }
  PinLockScreen& make() {
    screen_ = Gtk::make_managed<PinLockScreen>(
        state_, an_,
        PinLockActions{[this] { ++unlocked_; }, [this] { ++forgot_; }, [this] { ++other_; }});
    show(*screen_);
    return *screen_;
  }
  // Types a PIN, lets the pause pass and waits for the check to be booked.
  void enter(const std::string& pin) {
    const int before = state_->pinFailCount(an_);
    ASSERT_TRUE(typeText(screen_->keypad(), pin));
    clock_.advance(120);
    ASSERT_TRUE(waitUntil([&] { return !screen_->busy() || unlocked_ > 0; }, 20000));
    ASSERT_TRUE(waitUntil([&] { return unlocked_ > 0 || state_->pinFailCount(an_) != before; }, 20000));
    clock_.advance(420);  // the error look ends
  }

  PinLockScreen* screen_ = nullptr;
  int unlocked_ = 0;
  int forgot_ = 0;
  int other_ = 0;
};

TEST_F(LockScreenTest, FiveWrongEntriesCountDownThenTheWaitEnds) {
  PinLockScreen& screen = make();
  EXPECT_EQ(screen.keypad().length(), 4);
  EXPECT_NE(findByText(&screen, "Nhập mã PIN · chat.example.com"), nullptr);
  EXPECT_NE(findByText(&screen, "Nguyễn Thu Hà"), nullptr);
  for (int left = 4; left >= 1; --left) {
    enter("1111");
    EXPECT_EQ(screen.statusText(), "Mã PIN không đúng · còn " + std::to_string(left) + " lần thử");
    EXPECT_EQ(screen.keypad().entered(), "") << "emptied after a wrong PIN";
    EXPECT_TRUE(screen.keypad().enabled());
  }
  enter("1111");
  EXPECT_EQ(state_->pinFailCount(an_), 5);
  EXPECT_EQ(screen.statusText(), "Nhập sai nhiều lần — thử lại sau 29 giây");
  EXPECT_FALSE(screen.keypad().enabled());
  screen.keypad().addDigit('2');
  EXPECT_EQ(screen.keypad().entered(), "") << "no entry during the wait";
  // The line counts down on the 1-second tick that restarted with the answer.
  clock_.advance(10580);
  EXPECT_EQ(screen.statusText(), "Nhập sai nhiều lần — thử lại sau 19 giây");
  clock_.advance(19000);
  EXPECT_EQ(screen.statusText(), "") << "no message once the wait is over";
  EXPECT_TRUE(screen.keypad().enabled());

  // The sixth wrong entry waits 60 s, still in seconds; the seventh 120 s, in minutes.
  enter("1111");
  EXPECT_EQ(screen.statusText(), "Nhập sai nhiều lần — thử lại sau 59 giây");
  clock_.advance(59580);
  enter("1111");
  EXPECT_EQ(screen.statusText(), "Nhập sai nhiều lần — thử lại sau 1:59");
  clock_.advance(119580);

  enter("2580");
  EXPECT_EQ(unlocked_, 1);
  EXPECT_FALSE(test::readJson(folder_ + "/app_state.json")["pin_fails"].contains(an_.key()));
}

TEST_F(LockScreenTest, TheClockTicksOnlyWhileTheScreenIsShown) {
  PinLockScreen& screen = make();
  auto* shownClock = dynamic_cast<Gtk::Label*>(findByText(&screen, core::clockText(qv::nowMillis())));
  ASSERT_NE(shownClock, nullptr);
  const std::string before = shownClock->get_text();
  screen.hide();
  clock_.advance(5 * 60'000);
  EXPECT_EQ(shownClock->get_text(), before) << "no redraw while not shown";
  screen.show();
  clock_.advance(1000);
  EXPECT_EQ(shownClock->get_text(), core::clockText(qv::nowMillis()));
  EXPECT_NE(shownClock->get_text(), before);
}

// Assistive technology presses the keys through their accessible action, as it presses buttons.
TEST_F(LockScreenTest, TheKeysArePressedThroughTheirAccessibleAction) {
  PinLockScreen& screen = make();
  EXPECT_EQ(test::buttonsWithoutTextNames(screen), std::vector<std::string>{});
  auto press = [&](const std::string& name) {
    Gtk::Widget* key = qv::test::findByName(&screen, name);
    ASSERT_NE(key, nullptr) << name;
    AtkObject* accessible = key->get_accessible()->gobj();
    ASSERT_TRUE(ATK_IS_ACTION(accessible)) << name;
    ASSERT_EQ(atk_action_get_n_actions(ATK_ACTION(accessible)), 1);
    EXPECT_STREQ(atk_action_get_name(ATK_ACTION(accessible), 0), "click");
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(accessible), 0)) << name;
  };
  press("9");
  EXPECT_EQ(screen.keypad().entered(), "9");
  press("Xoá");
  EXPECT_EQ(screen.keypad().entered(), "");
  for (const char* digit : {"2", "5", "8", "0"}) press(digit);
  clock_.advance(120);
  ASSERT_TRUE(waitUntil([&] { return unlocked_ > 0; }, 20000));
  EXPECT_EQ(unlocked_, 1);
}

TEST_F(LockScreenTest, TheWaitSurvivesAReloadOfTheState) {
  make();
  for (int i = 0; i < 5; ++i) enter("0000");
  auto restarted = test::loadFrom(folder_);
  EXPECT_EQ(restarted->pinFailCount(an_), 5);
  auto* again = Gtk::make_managed<PinLockScreen>(restarted, an_, PinLockActions{});
  window().remove();
  show(*again);
  clock_.advance(1000);
  EXPECT_EQ(again->statusText(), "Nhập sai nhiều lần — thử lại sau 28 giây");
  EXPECT_FALSE(again->keypad().enabled());
}

TEST_F(LockScreenTest, ForgotAsksFirstAndOtherAccountLeavesAtOnce) {
  PinLockScreen& screen = make();
  ASSERT_TRUE(click(*findByText(&screen, "Tài khoản khác")));
  EXPECT_EQ(other_, 1);

  struct Case {
    const char* button;
    int forgot;
  } cases[] = {{"Huỷ", 0}, {"Đăng xuất", 1}};
  for (const Case& c : cases) {
    ASSERT_TRUE(click(*findByText(&screen, "Quên mã PIN?")));
    Gtk::Window* dialog = test::findWindow("Quên mã PIN?");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(findByText(dialog, "Đăng xuất tài khoản này trên máy, rồi đăng nhập lại bằng mật khẩu. Mã PIN sẽ được "
                                 "bỏ; tin nhắn đã lưu trên máy vẫn giữ."),
              nullptr);
    ASSERT_TRUE(click(*findByText(dialog, c.button)));
    qv::test::waitForIdle();
    EXPECT_EQ(forgot_, c.forgot) << c.button;
  }
}

TEST_F(LockScreenTest, LooksRightByDayAndAtNight) {
  PinLockScreen& screen = make();
  screen.keypad().addDigit('1');
  screen.keypad().addDigit('2');
  settle();
  EXPECT_FALSE(ui::isDarkAt(screen));
  EXPECT_FALSE(screenshot("security-lock-light").empty());

  // At 23:00 the night slot is dark whatever the theme.
  ManualClock night(test::todayAt(23));
  ScopedClock nightScope(night);
  window().remove();
  PinLockScreen& late = make();
  night.advance(600);
  qv::test::waitForIdle();
  EXPECT_TRUE(ui::isDarkAt(late));
  EXPECT_FALSE(screenshot("security-lock-dark").empty());
}

}  // namespace
}  // namespace qv::security
