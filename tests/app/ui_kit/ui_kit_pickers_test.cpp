// The emoji picker and the quick date-time picker in real windows.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_date_picker.h"
#include "app/ui_kit/ui_kit_emoji_picker.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "platform/clock/platform_clock.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

// The moment of a local date-time in the process's own zone, so the tests hold in any zone.
std::int64_t localMoment(core::CalendarDate date, core::TimeOfDay time = {10, 0}) {
  // The date is turned into a moment through the same zone that later turns it back, so the offset
  // cancels out.
  return core::TimeZone::local().epochMillisOf({date, time});
}

// Gives each picker test a window, the light theme and a clock standing at 10:00 local time on 12
// June 2024. Panels report through closed, which only records the answer, so a panel can still be
// used after it has answered.
class PickerTest : public test::UiTest {
 protected:
  explicit PickerTest(int width = 700, int height = 560)
      : test::UiTest(width, height), clock_(localMoment({2024, 6, 12})), scopedClock_(clock_) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }

  // A panel shown in the window whose close answers land in closed.
  DatePickerPanel& showPanel(DatePickOptions options, std::optional<core::CalendarDateTime> initial = std::nullopt,
                             bool narrow = false) {
    // Today comes from the local zone and so from the fixture's clock, which makes 12 June 2024
    // the day selected when no initial value is given.
    auto inputs = resolveDatePickerInputs(initial, options, core::TimeZone::local().today());
    // The panel is managed, so the surface it is added to owns it; the reference returned below is
    // valid only while that surface lives.
    auto* panel = Gtk::make_managed<DatePickerPanel>(
        std::move(inputs), narrow, [this](std::optional<core::CalendarDateTime> v) { closed.push_back(v); });
    // On the dialog's surface, as pickDate shows it.
    auto* surface = Gtk::make_managed<Gtk::Box>();
    surface->get_style_context()->add_class("qv-dialog");
    surface->set_halign(Gtk::ALIGN_CENTER);
    surface->set_valign(Gtk::ALIGN_CENTER);
    surface->add(*panel);
    show(*surface);
    return *panel;
  }

  // Lets the fills run to their new colours.
  void settle() {
    // Time stands still under the manual clock, so colour fades need this push before a screenshot
    // shows their final state.
    clock_.advance(500);
    test::waitForIdle();
  }

  Gtk::Widget& named(const std::string& name, Gtk::Widget* root = nullptr) {
    Gtk::Widget* widget = test::findByName(root, name);
    // Throwing stops the test with the missing name in the message, where a null pointer would
    // crash at the caller.
    if (widget == nullptr) throw std::runtime_error("no widget named " + name);
    return *widget;
  }

  // The order of these two members matters: scopedClock_ refers to clock_, so clock_ must be built
  // before it and destroyed after it.
  ManualClock clock_;
  ScopedClock scopedClock_;
  std::vector<std::optional<core::CalendarDateTime>> closed;
};

TEST_F(PickerTest, EmojiPickerInsertsWhatWasClickedAndStaysOpen) {
  std::vector<std::string> picked;
  auto* picker = Gtk::make_managed<EmojiPicker>([&](const std::string& emoji) { picked.push_back(emoji); });
  // Centring keeps the picker at its natural size. If it filled the 700 by 560 window, the 330 by
  // 300 checks below would measure the window instead.
  picker->set_halign(Gtk::ALIGN_CENTER);
  picker->set_valign(Gtk::ALIGN_CENTER);
  show(*picker);
  EXPECT_EQ(picker->get_allocated_width(), 330);
  EXPECT_EQ(picker->get_allocated_height(), 300);
  EXPECT_EQ(picker->selectedCategory(), 0);
  ASSERT_TRUE(test::click(named("Cử chỉ")));
  EXPECT_EQ(picker->selectedCategory(), 1);
  ASSERT_TRUE(test::click(named("Cử chỉ")));  // the selected tab again: nothing changes
  EXPECT_EQ(picker->selectedCategory(), 1);
  ASSERT_TRUE(test::click(named("\u270C\uFE0F", picker)));
  ASSERT_TRUE(test::click(named("\u270C\uFE0F", picker)));
  // Two clicks on one sign give two entries; repeats are passed on, not merged.
  EXPECT_EQ(picked, (std::vector<std::string>{"\u270C\uFE0F", "\u270C\uFE0F"}));
  EXPECT_TRUE(picker->get_mapped());
  settle();
  screenshot("emoji-picker-light");
}

TEST_F(PickerTest, DayTapWithoutTimeClosesWithThatDayAtMidnight) {
  DatePickerPanel& panel = showPanel({});
  EXPECT_EQ(panel.selectedDate(), (core::CalendarDate{2024, 6, 12}));
  EXPECT_EQ(panel.summaryText(), "Thứ Tư, 12/06/2024");
  // The time field is not built at all when the options ask for a date only.
  EXPECT_EQ(test::findByName(&panel, "Giờ"), nullptr);
  ASSERT_TRUE(test::click(named("20/06/2024", &panel)));
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0], (core::CalendarDateTime{{2024, 6, 20}, {0, 0}}));
}

TEST_F(PickerTest, FebruaryTwentyTwentyOneHasFourWeekRows) {
  DatePickerPanel& panel = showPanel({}, core::CalendarDateTime{{2021, 2, 10}, {}});
  EXPECT_EQ(panel.gridRows(), 4);
  // A day cell keeps its 36 pixel height, so a month with fewer weeks makes the grid shorter and
  // does not stretch its rows.
  EXPECT_EQ(test::findByName(&panel, "01/02/2021")->get_allocated_height(), 36);
  ASSERT_TRUE(test::click(named("Tháng sau", &panel)));
  EXPECT_EQ(panel.visibleMonth(), (core::CalendarDate{2021, 3, 1}));
  // March 2021 also starts on a Monday, but its 31 days need a fifth row.
  EXPECT_EQ(panel.gridRows(), 5);
  EXPECT_NE(test::findByText(&panel, "Tháng 3, 2021"), nullptr);
}

TEST_F(PickerTest, TimeFieldTakesOnlyValidTimesAndChoiceKeepsTheTime) {
  DatePickOptions options;
  options.withTime = true;
  DatePickerPanel& panel = showPanel(options, core::CalendarDateTime{{2024, 6, 12}, {8, 30}});
  Gtk::Entry& field = panel.timeField();
  EXPECT_EQ(field.get_text(), "08:30");
  // Emptying the field leaves no valid time, yet the panel keeps the last valid one, which is why
  // 08:30 still stands after 173 is typed.
  field.set_text("");
  ASSERT_TRUE(test::typeText(field, "173"));
  EXPECT_EQ(panel.timeOfDay(), (core::TimeOfDay{8, 30}));
  field.set_text("");
  ASSERT_TRUE(test::typeText(field, "9a30"));
  // The letter is removed while typing, but 930 is not rewritten as 09:30; only the panel's value
  // and summary use the full form.
  EXPECT_EQ(field.get_text(), "930");
  EXPECT_EQ(panel.timeOfDay(), (core::TimeOfDay{9, 30}));
  EXPECT_EQ(panel.summaryText(), "Thứ Tư, 12/06/2024 · 09:30");
  ASSERT_TRUE(test::pressKey(field, GDK_KEY_Return));  // Enter neither confirms nor closes
  EXPECT_TRUE(closed.empty());

  // With a time in play a quick choice only moves the date and keeps 09:30; closing waits for the
  // confirm button.
  ASSERT_TRUE(test::click(named("Ngày mai", &panel)));
  EXPECT_EQ(panel.selectedDate(), (core::CalendarDate{2024, 6, 13}));
  EXPECT_TRUE(closed.empty());
  ASSERT_TRUE(test::click(*test::findByText(&panel, "Chọn")));
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0], (core::CalendarDateTime{{2024, 6, 13}, {9, 30}}));

  // The panel is still in the window because the fixture's callback only recorded the answer, so
  // the preset times can be tried on it.
  ASSERT_TRUE(test::click(named("8:00", &panel)));
  EXPECT_EQ(field.get_text(), "08:00");
  EXPECT_EQ(panel.timeOfDay(), (core::TimeOfDay{8, 0}));
  ASSERT_TRUE(test::click(named("Hôm nay", &panel)));
  settle();
  screenshot("date-picker-light");
}

TEST_F(PickerTest, TodayButtonShowsTheCurrentMonthEvenOutsideTheRange) {
  DatePickOptions options;
  options.firstDate = core::CalendarDateTime{{2020, 1, 1}, {}};
  options.lastDate = core::CalendarDateTime{{2020, 12, 31}, {}};
  DatePickerPanel& panel = showPanel(options, core::CalendarDateTime{{2020, 5, 4}, {}});
  EXPECT_EQ(panel.visibleMonth(), (core::CalendarDate{2020, 5, 1}));
  // The choices are counted from today in 2024, so each one falls outside a range that ends in
  // 2020.
  EXPECT_TRUE(panel.shownQuickChoices().empty());
  Gtk::Widget* todayButton = nullptr;
  // Labels can carry the same text, so only a widget that is itself a button is taken.
  for (auto* widget : test::findAllByText(&panel, "Hôm nay")) {
    if (dynamic_cast<Gtk::Button*>(widget)) todayButton = widget;
  }
  ASSERT_NE(todayButton, nullptr);
  ASSERT_TRUE(test::click(*todayButton));
  EXPECT_EQ(panel.visibleMonth(), (core::CalendarDate{2024, 6, 1}));
  // Moving the visible month leaves the selection alone, so the day chosen in 2020 survives the
  // jump.
  EXPECT_EQ(panel.selectedDate(), (core::CalendarDate{2020, 5, 4}));
  ASSERT_TRUE(test::click(named("20/06/2024", &panel)));  // not selectable
  EXPECT_TRUE(closed.empty());
  EXPECT_EQ(panel.selectedDate(), (core::CalendarDate{2020, 5, 4}));
}

// One pixel below the limit of 520, so the dialog must take its narrow form.
class NarrowWindowTest : public PickerTest {
 protected:
  NarrowWindowTest() : PickerTest(519, 600) {}
};
class WideWindowTest : public PickerTest {
 protected:
  WideWindowTest() : PickerTest(520, 600) {}
};

// Opens the picker over the fixture's window and returns it with its answers.
struct Opened {
  DatePickerDialog* dialog;
  std::shared_ptr<std::vector<std::optional<core::CalendarDateTime>>> answers;
};
// Shows an empty box in the window first, so that pickDate is handed a widget already in a window
// with its final width.
Opened openPicker(Gtk::Window& window) {
  auto* content = Gtk::make_managed<Gtk::Box>();
  window.add(*content);
  window.show_all();
  test::waitForIdle();
  // The answers are shared between the callback and the returned struct, so they outlive this
  // function and can be read after the dialog has closed.
  auto answers = std::make_shared<std::vector<std::optional<core::CalendarDateTime>>>();
  auto* dialog = pickDate(*content, std::nullopt, {},
                          [answers](std::optional<core::CalendarDateTime> v) { answers->push_back(v); });
  test::waitForIdle();
  return {dialog, answers};
}

TEST_F(NarrowWindowTest, BelowFiveHundredTwentyPixelsTheQuickChoicesAreLeftOut) {
  Opened opened = openPicker(window());
  // The limit is only tested if the window really got this width, so the test stops here when it
  // did not.
  ASSERT_EQ(window().get_allocated_width(), 519);
  EXPECT_TRUE(opened.dialog->panel().shownQuickChoices().empty());
  EXPECT_EQ(test::findByText(opened.dialog, "CHỌN NHANH"), nullptr);
  ASSERT_TRUE(test::pressKey(*opened.dialog, GDK_KEY_Escape));
  test::waitForIdle();
  // Comparing the whole list shows that Escape answers exactly once, and with no date.
  EXPECT_EQ(*opened.answers, (std::vector<std::optional<core::CalendarDateTime>>{std::nullopt}));
}

TEST_F(WideWindowTest, FromFiveHundredTwentyPixelsTheQuickChoicesShow) {
  Opened opened = openPicker(window());
  ASSERT_EQ(window().get_allocated_width(), 520);
  EXPECT_FALSE(opened.dialog->panel().shownQuickChoices().empty());
  EXPECT_NE(test::findByText(opened.dialog, "CHỌN NHANH"), nullptr);
  EXPECT_NE(test::findByName(opened.dialog, "Ngày mai"), nullptr);
  // The cancel button must give the same single empty answer as Escape.
  ASSERT_TRUE(test::click(*test::findByText(opened.dialog, "Huỷ")));
  test::waitForIdle();
  EXPECT_EQ(*opened.answers, (std::vector<std::optional<core::CalendarDateTime>>{std::nullopt}));
}

}  // namespace
}  // namespace qv::ui
