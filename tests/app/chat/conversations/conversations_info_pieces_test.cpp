// The small pieces of the conversation info panel in a real window: the lines of a shared link,
// the date of the lists, the quick action and the action row with real clicks, and the look of
// the channel kinds.
#include <gtest/gtest.h>

#include "app/chat/conversations/conversations_channel_kind.h"
#include "app/chat/conversations/conversations_info_pieces.h"
#include "app/core/core_calendar.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::chat {
namespace {

// The wall-clock time is taken in the machine's own zone, so an expected date such as 05/03/2026
// holds wherever the test runs; a fixed epoch number would fall on a neighbouring day in some
// zones.
std::int64_t localMillis(int year, int month, int day, int hour, int minute) {
  return core::TimeZone::local().epochMillisOf({{year, month, day}, {hour, minute}});
}

TEST(SharedLinkLines, HostWithoutItsFirstWwwThenAPathOfTwoOrMoreCharacters) {
  struct Case {
    const char* link;
    SharedLinkLines lines;
  } cases[] = {
      {"https://www.example.vn/a/b", {"example.vn/a/b", "example.vn"}},
      {"https://example.vn/", {"example.vn", "example.vn"}},
      {"https://example.vn", {"example.vn", "example.vn"}},
      {"http://shop.www.example.vn/x", {"shop.example.vn/x", "shop.example.vn"}},
      {"https://www.www.example.vn/?q=1", {"www.example.vn", "www.example.vn"}},
  };
  for (const Case& c : cases) EXPECT_EQ(sharedLinkLines(c.link), c.lines) << c.link;
}

TEST(FormatDayMonthYear, TheLocalDateWithTwoDigitDayAndMonth) {
  // Midnight and 23:59 are the two edges of a local day: a conversion through UTC would show the
  // day before for the first one east of Greenwich, or the day after for the second one west of
  // it.
  EXPECT_EQ(formatDayMonthYear(localMillis(2026, 3, 5, 0, 0)), "05/03/2026");
  EXPECT_EQ(formatDayMonthYear(localMillis(2025, 12, 31, 23, 59)), "31/12/2025");
}

TEST(ChannelKindStyle, KnownKeysInAnyCaseAndTheRest) {
  // An unknown key becomes its own label in capitals and an empty one gets "Khác"; both take the
  // neutral colour and order 9, behind the known kinds at 0 to 7.
  struct Case {
    const char* key;
    const char* label;
    ui::AppColor colour;
    int order;
  } cases[] = {
      {"internal", "Nội bộ", ui::brand::blue, 0},
      {"PERSON_ZALO", "Zalo cá nhân", ui::channelKind::personZalo, 1},
      {"zalooa", "Zalo OA", ui::channelKind::zaloOa, 2},
      {"Messenger", "Facebook", ui::channelKind::facebook, 3},
      {"instagram", "Instagram", ui::channelKind::instagram, 4},
      {"tiktok", "TikTok", ui::channelKind::tiktok, 5},
      {"livechat", "Website", ui::channelKind::website, 6},
      {"email", "Email", ui::channelKind::email, 7},
      {"shopee", "SHOPEE", ui::status::neutral, 9},
      {"", "Khác", ui::status::neutral, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(channelKindStyle(c.key), (ChannelKindStyle{c.label, c.colour, c.order})) << c.key;
  }
}

class InfoPiecesTest : public test::UiTest {
 protected:
  InfoPiecesTest() : test::UiTest(420, 400) {
    // Fonts and theme are in place before a widget is built, because the caption's width and the
    // accent colour checked below depend on them.
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    ui::installAppTheme(ui::Brightness::light);
  }
};

TEST_F(InfoPiecesTest, QuickActionsAndActionRowsRunTheirActionOnAClick) {
  int muted = 0;
  int left = 0;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* quick = Gtk::make_managed<InfoQuickAction>(0xE004, "Bật thông báo", [&] { ++muted; }, true);
  // A vertical box stretches its children across its width. Aligned to the start, the action keeps
  // its natural width, so the caption check below really measures whether that width is enough.
  quick->set_halign(Gtk::ALIGN_START);
  column->pack_start(*quick, false, false);
  column->pack_start(*Gtk::make_managed<InfoSectionBand>(), false, false);
  column->pack_start(*Gtk::make_managed<InfoActionRow>(0xE00E, "3 thành viên", [] {}, false), false, false);
  auto* leave = Gtk::make_managed<InfoActionRow>(0xE05B, "Rời nhóm", [&] { ++left; }, true);
  column->pack_start(*leave, false, false);
  column->pack_start(*Gtk::make_managed<SharedLinkRow>("https://www.example.vn/a/b", localMillis(2026, 1, 2, 9, 0)),
                     false, false);
  auto* dot = Gtk::make_managed<PresenceDot>(7);
  dot->set_halign(Gtk::ALIGN_START);
  column->pack_start(*dot, false, false);
  show(*column);

  ASSERT_TRUE(test::click(*quick));
  ASSERT_TRUE(test::click(*leave));
  test::waitForIdle();
  EXPECT_EQ(muted, 1);
  EXPECT_EQ(left, 1);
  // The caption stands whole on one line: the action is as wide as it needs.
  auto* caption = dynamic_cast<Gtk::Label*>(test::findByText(quick, "Bật thông báo"));
  ASSERT_NE(caption, nullptr);
  int inkWidth = 0, inkHeight = 0;
  // This is the logical size of the laid-out text, not its ink. It must fit the width the label
  // was given.
  caption->get_layout()->get_pixel_size(inkWidth, inkHeight);
  EXPECT_EQ(caption->get_layout()->get_line_count(), 1);
  EXPECT_FALSE(caption->get_layout()->is_ellipsized());
  EXPECT_LE(inkWidth, caption->get_allocated_width());
  // Active: the accent at 12 % behind the glyph.
  EXPECT_EQ(quick->circle().shownFill(), ui::AppPalette::light().accent.withOpacity(0.12));
  // The danger row's glyph stands 16 px in, where the section titles start.
  EXPECT_EQ(leave->get_child()->get_margin_start(), 4);
  // The 8 px that the content lacks are the 4 px margin at the start and as much again at the end.
  EXPECT_EQ(leave->get_child()->get_allocated_width(), leave->get_allocated_width() - 8);
  // A link's host under its address and its date at the row's end, as a shared file's.
  EXPECT_NE(test::findByText(column, "example.vn/a/b"), nullptr);
  Gtk::Widget* host = test::findByText(column, "example.vn");
  Gtk::Widget* date = test::findByText(column, "02/01/2026");
  ASSERT_TRUE(host && date);
  // Both positions are translated into the column's space, since each label's own coordinates
  // start at 0 and could not be compared.
  int hostX = 0, dateX = 0, y = 0;
  host->translate_coordinates(*column, 0, 0, hostX, y);
  date->translate_coordinates(*column, 0, 0, dateX, y);
  EXPECT_GT(dateX, hostX + host->get_allocated_width() - 1);
  // The date may stop 12 px short of the column's edge, plus one for rounding: in a column 420 px
  // wide it has to reach at least x = 407.
  EXPECT_GE(dateX + date->get_allocated_width(), column->get_allocated_width() - 4 - 8 - 1) << "the date ends the row";
  EXPECT_EQ(dot->get_allocated_width(), 7);
  screenshot("conversation-info-pieces-light");
}

}  // namespace
}  // namespace qv::chat
