// Rules of the list panel without a window: which header actions leave the title line for its
// menu, the labels a conversation's menu offers and what choosing one sends, and the fallbacks
// of a row without a name or a time.
#include <gtest/gtest.h>

#include "app/chat/conversations/conversations_header_row.h"
#include "app/chat/conversations/conversations_label_menu.h"
#include "app/chat/conversations/conversations_row_pieces.h"

namespace qv::chat {
namespace {

TEST(HeaderLineTest, ActionsLeaveOnlyAsFarAsTheTitleNeedsTheRoom) {
  struct Case {
    const char* name;
    int available;
    int expected;
  };
  // Title and fixed actions 200 px, two movables of 40 and a third of 90; the menu button 30;
  // 6 px between neighbours.
  const int fixed = 200;
  const std::vector<int> movable{40, 40, 90};
  const Case cases[] = {
      {"everything fits", 200 + 46 + 46 + 96, 0},
      {"one pixel short: the first leaves, the menu comes", 200 + 46 + 46 + 96 - 1, 1},
      {"room for the menu and the last two", 200 + 46 + 96 + 36, 1},
      {"one pixel less: the second goes too", 200 + 46 + 96 + 36 - 1, 2},
      {"only the menu fits", 200 + 36, 3},
      {"not even the menu: all leave, the title is cut", 100, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(actionsToMove(c.available, fixed, movable, 30, 6), c.expected);
  }
  // A hidden action (no width) costs nothing and never calls for the menu.
  EXPECT_EQ(actionsToMove(200, 200, {0, 0}, 30, 6), 0);
}

TEST(LabelMenuTest, OptionsAreTheCatalogueThenTheConversationsOwnTickedLetterCaseAside) {
  struct Case {
    const char* name;
    std::vector<std::string> catalogue;
    std::vector<std::string> held;
    std::vector<LabelOption> expected;
  };
  const Case cases[] = {
      {"nothing at all", {}, {}, {}},
      {"catalogue only", {"Mới", "VIP"}, {}, {{"Mới", false}, {"VIP", false}}},
      {"held in another case: the catalogue's form, once, ticked", {"Mới", "VIP"}, {"vip"},
       {{"Mới", false}, {"VIP", true}}},
      {"held outside the catalogue: after it, in the row's order", {"VIP"}, {"Đã gọi", "vip", "Chờ"},
       {{"VIP", true}, {"Đã gọi", true}, {"Chờ", true}}},
      {"Vietnamese capitals compare too", {"ĐÃ GỌI"}, {"đã gọi"}, {{"ĐÃ GỌI", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(labelOptions(c.catalogue, c.held), c.expected);
  }
}

TEST(LabelMenuTest, ChoosingAnOptionAddsItOrRemovesEveryFormOfIt) {
  using List = std::vector<std::string>;
  EXPECT_EQ(toggledLabels({}, "VIP"), (List{"VIP"}));
  EXPECT_EQ(toggledLabels({"Mới"}, "VIP"), (List{"Mới", "VIP"}));
  EXPECT_EQ(toggledLabels({"vip", "Mới", "Vip"}, "VIP"), (List{"Mới"}));
  EXPECT_EQ(toggledLabels({"VIP"}, "VIP"), (List{}));
}

TEST(RowFallbackTest, AMissingNameReadsUnknownAndAMissingTimeShowsNothing) {
  EXPECT_EQ(conversationDisplayTitle(std::string("Lan Anh")), "Lan Anh");
  for (const std::optional<std::string>& none : {std::optional<std::string>(), std::optional<std::string>(""),
                                                 std::optional<std::string>("  ")}) {
    EXPECT_EQ(conversationDisplayTitle(none), "Không rõ");
  }
  EXPECT_EQ(shownTime(std::nullopt), std::nullopt);
  EXPECT_EQ(shownTime(0), std::nullopt) << "the epoch would read 01/01/70";
  EXPECT_EQ(shownTime(-5), std::nullopt);
  EXPECT_EQ(shownTime(1'700'000'000'000), 1'700'000'000'000);
}

TEST(TileFillTest, AHoveredRowLooksUnlikeTheSelectedOne) {
  // Each fill laid over the list's panel colour, as the eye sees it.
  const auto seen = [](const ui::AppPalette& p, const ui::AppColor& fill) { return p.panel.mix(ui::AppColor{fill.r, fill.g, fill.b, 1}, fill.a);
  };
  // How far blue leads the other channels: the selection's blue against the hover's grey.
  const auto blueLead = [](const ui::AppColor& c) { return c.b - (c.r + c.g) / 2; };
  for (const ui::AppPalette* palette : {&ui::AppPalette::light(), &ui::AppPalette::dark()}) {
    SCOPED_TRACE(palette->isDark ? "dark" : "light");
    const ui::AppColor hovered = seen(*palette, conversationTileFill(*palette, false, true));
    const ui::AppColor selected = seen(*palette, conversationTileFill(*palette, true, false));
    EXPECT_GT(blueLead(selected) - blueLead(hovered), 0.05);
    EXPECT_NE(hovered, palette->panel) << "hover still shows";
    EXPECT_EQ(conversationTileFill(*palette, true, true), palette->selectedFill) << "selection wins over hover";
  }
}

}  // namespace
}  // namespace qv::chat
