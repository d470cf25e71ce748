// The time-of-day picker: where the dial reads which value, and the dialog in a real window with
// real pointer and key events.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_time_picker.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

// The point of the dial at the clock position (0 .. 11, 0 on top) at fraction of the radius.
std::pair<double, double> at(double position, double fraction, double radius = 100) {
  // Angles run clockwise from the top and y grows downwards, hence sine for x and minus cosine for
  // y. Position 3 at fraction 0.8 gives (80, 0) with the default radius.
  const double angle = position * 2 * M_PI / 12;
  return {std::sin(angle) * radius * fraction, -std::cos(angle) * radius * fraction};
}

// The same direction means 12 or 0, 6 or 18, depending on the distance from the centre; minutes
// ignore that distance. Positions between marks round: hour 2.6 becomes 3, and minute position
// 11.95 is 59.75, which rounds to 60 and wraps to 0.
TEST(TimeDialRules, TheOuterRingHoldsOneToTwelveTheInnerOneTheRestAndMinutesGoAround) {
  const struct {
    TimeDialMode mode;
    double position;
    double fraction;
    int value;
  } cases[] = {
      {TimeDialMode::hour, 0, 0.8, 12},   {TimeDialMode::hour, 3, 0.8, 3},    {TimeDialMode::hour, 11, 0.8, 11},
      {TimeDialMode::hour, 0, 0.4, 0},    {TimeDialMode::hour, 6, 0.4, 18},   {TimeDialMode::hour, 11, 0.46, 23},
      {TimeDialMode::hour, 2.6, 0.9, 3},  {TimeDialMode::minute, 0, 0.8, 0},  {TimeDialMode::minute, 6, 0.8, 30},
      {TimeDialMode::minute, 6, 0.3, 30}, {TimeDialMode::minute, 0.2, 0.8, 1}, {TimeDialMode::minute, 11.95, 0.8, 0},
  };
  for (const auto& c : cases) {
    const auto [dx, dy] = at(c.position, c.fraction);
    EXPECT_EQ(timeDialValueAt(c.mode, dx, dy, 100), c.value) << c.position << " " << c.fraction;
  }
}

// Each field is clamped by itself: an hour of -1 becomes 0 and leaves the minute 5 alone.
TEST(TimeDialRules, AStoredTimeOutsideTheClockOpensClamped) {
  EXPECT_EQ(clampedTimeOfDay(25, 70), (core::TimeOfDay{23, 59}));
  EXPECT_EQ(clampedTimeOfDay(-1, 5), (core::TimeOfDay{0, 5}));
  EXPECT_EQ(clampedTimeOfDay(9, 5), (core::TimeOfDay{9, 5}));
}

class TimePickerTest : public test::UiTest {
 protected:
  TimePickerTest() : test::UiTest(700, 560) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }

  // The parent box is built on the first call and reused after that, since a window holds a single
  // child. The returned dialog is good until it is answered; a test that needs another calls this
  // again.
  TimeOfDayPickerDialog* open(core::TimeOfDay initial) {
    if (!content_) {
      content_ = Gtk::make_managed<Gtk::Box>();
      window().add(*content_);
      window().show_all();
      test::waitForIdle();
    }
    TimeOfDayPickerDialog* dialog =
        pickTimeOfDay(*content_, initial, [this](std::optional<core::TimeOfDay> v) { answers.push_back(v); });
    test::waitForIdle();
    return dialog;
  }
  // A press and release at the clock position on the dial at fraction of its radius.
  bool pointAt(TimeDial& dial, double position, double fraction) {
    // The offsets are scaled by the dial's real radius and moved to its centre, then rounded to
    // whole pixels, so test points should stay clear of the border between two values.
    const auto [dx, dy] = at(position, fraction, dial.radius());
    const int x = static_cast<int>(std::lround(dial.centreX() + dx));
    const int y = static_cast<int>(std::lround(dial.centreY() + dy));
    return test::dragPointer(dial, x, y, x, y);
  }
  std::string shown(TimeOfDayPickerDialog& dialog) {
    // The time is read from the dial's accessible name, so these checks also cover what a screen
    // reader is given.
    return test::accessibleName(dialog.dial());
  }

  // One entry for each answer, in order; nullopt stands for a dialog dismissed without a choice.
  std::vector<std::optional<core::TimeOfDay>> answers;
  // Null until the first open(); the window holds the box from then on.
  Gtk::Box* content_ = nullptr;
};

TEST_F(TimePickerTest, HalfPastSixInTheEveningIsTheInnerSixThenTheBottomMinute) {
  TimeOfDayPickerDialog* dialog = open({9, 5});
  EXPECT_EQ(shown(*dialog), "09:05");
  EXPECT_NE(test::findByText(dialog, "09"), nullptr);
  EXPECT_NE(test::findByText(dialog, "05"), nullptr);
  // Release on the inner ring picks 18 and switches the mode, so the next press in the same
  // direction is read as minute 30.
  ASSERT_TRUE(pointAt(dialog->dial(), 6, 0.46));
  EXPECT_EQ(dialog->dial().mode(), TimeDialMode::minute) << "the hour chosen, the minutes come next";
  ASSERT_TRUE(pointAt(dialog->dial(), 6, 0.8));
  EXPECT_EQ(shown(*dialog), "18:30");
  ASSERT_TRUE(test::click(dialog->chooseButton()));
  test::waitForIdle();
  // Comparing the whole list also proves that the callback ran just once.
  EXPECT_EQ(answers, (std::vector<std::optional<core::TimeOfDay>>{core::TimeOfDay{18, 30}}));
}

TEST_F(TimePickerTest, ArrowKeysStepAndTheHourButtonTurnsTheDialBack) {
  TimeOfDayPickerDialog* dialog = open({23, 59});
  // The dial needs the focus to receive the arrow keys.
  dialog->dial().grab_focus();
  ASSERT_TRUE(test::pressKey(dialog->dial(), GDK_KEY_Up));
  EXPECT_EQ(shown(*dialog), "00:59") << "the hours wrap";
  ASSERT_TRUE(test::click(dialog->minuteButton()));
  ASSERT_TRUE(test::pressKey(dialog->dial(), GDK_KEY_Up));
  // Minute 59 wraps to 0 without carrying; a carry would show 01:00.
  EXPECT_EQ(shown(*dialog), "00:00");
  ASSERT_TRUE(test::click(dialog->hourButton()));
  EXPECT_EQ(dialog->dial().mode(), TimeDialMode::hour);
  ASSERT_TRUE(test::pressKey(dialog->dial(), GDK_KEY_Down));
  EXPECT_EQ(shown(*dialog), "23:00");
}

TEST_F(TimePickerTest, CancelEscapeAndAnOutOfRangeStartAnswerAsTheyShould) {
  TimeOfDayPickerDialog* dialog = open({25, 70});
  EXPECT_EQ(shown(*dialog), "23:59") << "a stored time beyond the clock opens clamped";
  ASSERT_TRUE(test::click(dialog->cancelButton()));
  test::waitForIdle();
  dialog = open({8, 0});
  // The key goes to the dialog itself, without focusing the dial first.
  ASSERT_TRUE(test::pressKey(*dialog, GDK_KEY_Escape));
  test::waitForIdle();
  // Dismissing answers nullopt, not the clamped 23:59 or the 08:00 that was on show.
  EXPECT_EQ(answers, (std::vector<std::optional<core::TimeOfDay>>{std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace qv::ui
