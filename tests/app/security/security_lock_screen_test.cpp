// The lock screen in a real window against a real state file: wrong entries, the growing wait
// counted down on the clock, unlocking, the ways out, and its look by day and at night.
#include "app/security/security_pin_lock_screen.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/core/core_clock_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_wallpaper_backdrop.h"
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

// Relative luminance of a colour given in 0 .. 255 channels.
double luminance(const std::array<int, 3>& rgb) {
  auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
}

double contrast(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Over the landscape of each time of day, in both themes, the clock and the date read against the
// sky beside them: white text on the pale day skies was lost.
TEST_F(LockScreenTest, TheClockReadsOnTheSkyOfEveryTimeOfDay) {
  struct Case {
    int hour;
    const char* slot;
  } cases[] = {{6, "morning"}, {12, "noon"}, {15, "afternoon"}, {19, "evening"}, {23, "night"}};
  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(theme);
    for (const Case& c : cases) {
      ManualClock at(test::todayAt(c.hour));
      ScopedClock atScope(at);
      window().remove();
      auto* screen = Gtk::make_managed<PinLockScreen>(
          state_, an_, PinLockActions{}, [](core::LoginTimeSlot slot) -> Gtk::Widget* {
            return Gtk::make_managed<ui::WallpaperBackdrop>(ui::sceneForTimeSlot(slot), false, 0.0);
          });
      show(*screen);
      at.advance(600);
      qv::test::waitForIdle();
      const std::string shade = theme == ui::Brightness::dark ? "dark" : "light";
      const std::string where = std::string(c.slot) + " in the " + shade + " theme";
      for (const std::string& text : {core::clockText(qv::nowMillis()), core::longDateText(qv::nowMillis())}) {
        auto* label = dynamic_cast<Gtk::Label*>(findByText(screen, text));
        ASSERT_NE(label, nullptr) << text;
        const Gdk::RGBA ink = label->get_style_context()->get_color(label->get_state_flags());
        const std::array<int, 3> inkRgb{int(ink.get_red() * 255), int(ink.get_green() * 255),
                                        int(ink.get_blue() * 255)};
        // The sky just left of the text's first letter, half way down the line, read on the screen
        // (the text itself is drawn into a kept picture).
        Pango::Rectangle inkRect, logical;
        label->get_layout()->get_pixel_extents(inkRect, logical);
        int x = 0, y = 0;
        label->get_layout_offsets(x, y);  // in the coordinates of the window the label draws on
        x -= label->get_allocation().get_x();
        y -= label->get_allocation().get_y();
        int onScreenX = 0, onScreenY = 0;
        ASSERT_TRUE(label->translate_coordinates(*screen, x + inkRect.get_x() - 6,
                                                 y + inkRect.get_y() + inkRect.get_height() / 2, onScreenX, onScreenY));
        const std::array<int, 3> sky = qv::test::pixelAt(*screen, onScreenX, onScreenY);
        ASSERT_GE(sky[0], 0) << where;
        // Large text reads from a contrast of 3 to 1.
        EXPECT_GE(contrast(inkRgb, sky), 3.0) << text << " at " << where;
      }
      EXPECT_FALSE(screenshot("security-lock-" + std::string(c.slot) + "-" + shade).empty());
    }
  }
  ui::installAppTheme(ui::Brightness::light);
}

}  // namespace
}  // namespace qv::security
