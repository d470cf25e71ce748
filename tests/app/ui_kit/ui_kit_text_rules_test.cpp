/*
 * Checks the toolkit's pure display rules: avatar initials and colours, capped counts, grouped
 * number entry, relative times, and size and scroll limits. No window is opened; each test passes
 * plain values in and compares the result. The current time is an argument too, so no result hangs
 * on the moment of the run.
 */
#include <gtest/gtest.h>

#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_form.h"

namespace qv::ui {
namespace {

TEST(AvatarInitialsTest, TakesTheLastTwoWordsThatBeginWithALetterOrDigit) {
  struct Case {
    std::optional<std::string> name;
    std::string expected;
  };
  // "+bot 42" gives only "4" because a word opening with a sign is skipped, while "#" alone still
  // shows itself. Blank and absent names share "?".
  const Case cases[] = {
      {"nguyễn văn an", "VA"}, {"An", "A"},     {"   ", "?"},       {std::nullopt, "?"}, {"", "?"},
      {"#", "#"},              {"+bot 42", "4"}, {"😀 smile", "S"}, {"élise", "É"},       {"  trần   bình ", "TB"},
  };
  for (const auto& c : cases) EXPECT_EQ(avatarInitials(c.name), c.expected) << c.name.value_or("<none>");
}

TEST(AvatarInitialsTest, ColourFollowsTheCodeUnitSum) {
  EXPECT_EQ(avatarPaletteColor(std::string()).colour.hex(), "#1D5BFF");
  EXPECT_EQ(avatarPaletteColor(std::nullopt), avatarPalette()[0]);
  EXPECT_EQ(avatarPaletteColor(std::string("ab")), avatarPaletteColor(std::string("ba")));
  // The unit for "a" is 97, and 97 % 7 = 6, the last of seven entries. A sum ignores order, hence
  // "ab" matches "ba".
  EXPECT_EQ(avatarPaletteColor(std::string("a")), avatarPalette()[97 % 7]);
}

TEST(CountTextTest, CapsAtNinetyNine) {
  EXPECT_EQ(cappedCount(7), "7");
  EXPECT_EQ(cappedCount(99), "99");
  EXPECT_EQ(cappedCount(100), "99+");
  EXPECT_EQ(cappedCount(123), "99+");
}

TEST(AmountInputTest, GroupsDigitsAndKeepsTheCaretAfterTheSameDigit) {
  struct Case {
    EditValue input;
    EditValue expected;
  };
  // The caret is kept by counting digits before it, not characters. In "1.2534" at 4 these are 1,
  // 2 and 5, and the 5 of "12.534" ends at offset 4.
  const Case cases[] = {
      {{"1.2534", 4}, {"12.534", 4}},  // 5 typed after the 2 of 1.234
      {{"", 0}, {"", 0}},
      {{"0001", 4}, {"1", 1}},
      {{"000", 3}, {"0", 1}},
      {{"1234567", 7}, {"1.234.567", 9}},
      {{"1.34", 2}, {"134", 1}},       // the 2 deleted
      {{"12a3", 3}, {"123", 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(formatAmountInput(c.input), c.expected) << c.input.text;
}

TEST(ThousandsInputTest, GroupsDigitsWithTheCaretAtTheEnd) {
  EXPECT_EQ(formatThousandsInput({}, {"abc", 3}), (EditValue{"", 0}));
  EXPECT_EQ(formatThousandsInput({}, {"1234", 1}), (EditValue{"1.234", 5}));
  EXPECT_EQ(formatThousandsInput({}, {"007", 3}), (EditValue{"7", 1}));
  const EditValue old{"1", 1};
  // Too many digits return the old value whole, caret included, although this number would fit a
  // signed 64-bit integer.
  EXPECT_EQ(formatThousandsInput(old, {"1234567890123456789", 19}), old);
}

TEST(RelativeTimeTest, CountsWholeUnitsThenShowsTheDate) {
  const std::int64_t now = 1'700'000'000'000;  // 14/11/2023
  const std::int64_t min = 60'000, hour = 60 * min, day = 24 * hour;
  EXPECT_EQ(relativeTimeText(std::nullopt, now), "");
  EXPECT_EQ(relativeTimeText(0, now), "") << "a missing time stored as zero";
  EXPECT_EQ(relativeTimeText(-1, now), "");
  EXPECT_EQ(relativeTimeText(now - 59'000, now), "Vừa xong");
  // A future time reads as just now, never as a negative age.
  EXPECT_EQ(relativeTimeText(now + 5 * min, now), "Vừa xong");
  EXPECT_EQ(relativeTimeText(now - (59 * min + 59'000), now), "59 phút");
  EXPECT_EQ(relativeTimeText(now - 60 * min, now), "1 giờ");
  EXPECT_EQ(relativeTimeText(now - (6 * day + 23 * hour), now), "6 ngày");
  const std::string week = relativeTimeText(now - 7 * day, now);
  EXPECT_EQ(week.size(), 5u) << week;  // dd/MM in the same year
  EXPECT_EQ(relativeTimeText(now - 400 * day, now).size(), 8u);  // dd/MM/yy
}

TEST(FormFactorTest, ByWindowWidth) {
  EXPECT_EQ(formFactorForWidth(599), FormFactor::phone);
  EXPECT_EQ(formFactorForWidth(600), FormFactor::tablet);
  EXPECT_EQ(formFactorForWidth(1023), FormFactor::tablet);
  EXPECT_EQ(formFactorForWidth(1024), FormFactor::desktop);
  // NaN compares false with any bound, so it must land in the last case.
  EXPECT_EQ(formFactorForWidth(std::nan("")), FormFactor::desktop);
}

TEST(FormDialogTest, HeightLimitFollowsTheWindow) {
  EXPECT_EQ(FormDialog::maxHeightFor(500), 452);
  // 500 leaves 452, a margin of 48; 300 would leave 252, so the floor of 360 applies.
  EXPECT_EQ(FormDialog::maxHeightFor(300), 360);
  EXPECT_EQ(FormDialog::maxHeightFor(2000), 860);
}

TEST(HorizontalScrollTest, WheelTurnsAreClaimedOnlyWhenTheyMove) {
  EXPECT_EQ(wheelToHorizontal(0, 0, 1000, 200, 0, 40), 40.0);
  // The furthest position is 1000 - 200 = 800, so nothing is left to scroll.
  EXPECT_EQ(wheelToHorizontal(800, 0, 1000, 200, 0, 40), std::nullopt);  // at the right end
  EXPECT_EQ(wheelToHorizontal(100, 0, 1000, 200, 50, 10), std::nullopt);  // mostly horizontal
  EXPECT_EQ(wheelToHorizontal(100, 0, 1000, 200, 0, 0), std::nullopt);
}

}  // namespace
}  // namespace qv::ui
