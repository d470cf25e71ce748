// The AI screens' small pieces in a real window: the logo tile, the card's light-only shadow, the
// notice panel with and without its action, and the choice cards' selection, badges and taps.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/ai/platform/agents/ai_notice_panel.h"
#include "app/ai/platform/connections/ai_view_pieces.h"
#include "app/ui_kit/ui_kit_choice_card.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "tests/app/shell/shell_main_ui_support.h"

namespace qv::ai {
namespace {

using qv::test::click;
using qv::test::findByText;
using shell::test::mappedOfType;

// Shows small widgets in a themed 900 by 600 window and checks their sizes, texts and taps. The
// place helper wraps a widget in a box, shows it and waits for idle; it has to run before a test
// reads an allocated size, searches the mapped widgets or clicks. The shadow test needs none of
// that, because it reads the card's look straight from a palette.
class AiPiecesTest : public shell::test::ThemedWindowTest {
 protected:
  AiPiecesTest() : ThemedWindowTest(900, 600) {}
  void place(Gtk::Widget* widget) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    box->pack_start(*widget, true, true);
    show(*box);
    qv::test::waitForIdle();
  }
};

TEST_F(AiPiecesTest, TheCardCastsAShadowOnlyInTheLightTheme) {
  EXPECT_GT(AiCard::lookFor(ui::AppPalette::light()).shadow.blur, 0);
  // No shadow in the dark theme means an alpha of 0; the blur is not looked at there.
  EXPECT_EQ(AiCard::lookFor(ui::AppPalette::dark()).shadow.colour.a, 0);
  EXPECT_EQ(AiCard::lookFor(ui::AppPalette::light()).radius, 14);
}

TEST_F(AiPiecesTest, TheNoticePanelEndsWithItsMessageOrItsActionSixteenPixelsBelow) {
  // Both panels are packed to expand and fill, so they are offered spare width and the limit
  // checked below has to come from the panel itself.
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  column->pack_start(*buildAiNoticePanel(ui::glyph::warning, "Tiêu đề", "Lời nhắn"), true, true);
  auto* action = Gtk::make_managed<Gtk::Button>("Thử lại");
  column->pack_start(*buildAiNoticePanel(ui::glyph::warning, "Có nút", "Lời nhắn", action), true, true);
  place(column);
  EXPECT_NE(findByText(column, "Tiêu đề"), nullptr);
  EXPECT_EQ(action->get_margin_top(), 16);
  for (Gtk::Widget* panel : mappedOfType<Gtk::Widget>(*column)) {
    if (panel->get_name() != "ai-notice-panel") continue;
    EXPECT_LE(panel->get_allocated_width(), kAiNoticePanelWidth);
  }
}

TEST_F(AiPiecesTest, ChoiceCardsSelectByIdShowTheirBadgesAndReportTaps) {
  const CatalogApp* claude = catalogAppById("claude");
  std::vector<AiChoice> choices{{"cli:claude", "Claude Code", "Trên máy này", claude, "Máy này"},
                                {"srv:7", "Trợ lý", "gpt-4o", nullptr, "Mặc định"}};
  std::string tapped;
  // The callback keeps a reference to tapped, which must therefore live as long as the grid can be
  // clicked. "srv:9" is the id of neither choice.
  auto* grid = buildAiChoiceCards(choices, "srv:9", [&](const std::string& id) { tapped = id; });
  place(grid);
  std::vector<ui::ChoiceCard*> cards = mappedOfType<ui::ChoiceCard>(*grid);
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_FALSE(cards[0]->chosen());
  EXPECT_FALSE(cards[1]->chosen()) << "an id no choice has selects none";
  EXPECT_FALSE(mappedOfType<AppLogoTile>(*cards[0]).empty());
  EXPECT_TRUE(mappedOfType<AppLogoTile>(*cards[1]).empty()) << "without an app, the AI glyph tile";
  EXPECT_NE(findByText(cards[0], "Máy này"), nullptr);
  EXPECT_NE(findByText(cards[1], "Mặc định"), nullptr);
  // The click lands on a label inside the card and must still reach the card, which reports the
  // choice's id and not its title.
  ASSERT_TRUE(click(*findByText(grid, "Trợ lý")));
  EXPECT_EQ(tapped, "srv:7");
}

}  // namespace
}  // namespace qv::ai
