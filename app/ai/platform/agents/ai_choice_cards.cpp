/*
 * Draws a set of choices as radio-style cards in a grid of one to three columns. Each card joins a
 * leading tile, a name with an optional badge, a detail line and a mark for its selected state.
 * The cards keep no selection of their own: the caller passes the selected id in and gets the
 * clicked id back through the callback.
 */
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <algorithm>

#include "app/ai/platform/agents/ai_notice_panel.h"
#include "app/ai/platform/connections/ai_view_pieces.h"
#include "app/ui_kit/ui_kit_choice_card.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ai {
namespace {

constexpr int kChoiceMinWidth = 230;
constexpr int kChoiceGap = 8;
constexpr double kChoiceRadius = 11;

// The look is worked out from the palette passed in, so light and dark themes get their own fill
// and border.
ui::BoxDecoration idleLook(const ui::AppPalette& palette) {
  return {palette.isDark ? ui::aiColour::softPanelDark : ui::aiColour::softPanelLight,
          palette.isDark ? ui::status::white.withOpacity(0.1) : ui::aiColour::hairlineLight, 1, kChoiceRadius};
}

// Selection shows as an accent tint and a thicker border, 1.4 against 1, with the same corner
// radius as the idle look.
ui::BoxDecoration selectedLook(const ui::AppPalette& palette) {
  return {palette.accent.withOpacity(0.1), palette.accent, 1.4, kChoiceRadius};
}

// A choice tied to an app shows that app's logo; others get a spark glyph on a tinted tile of the
// same 30 px size, so the names line up.
Gtk::Widget* leadingTile(const AiChoice& choice) {
  if (choice.app) return Gtk::make_managed<AppLogoTile>(*choice.app, 30);
  auto* tile = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.14), ui::status::clear, 0, 8}; });
  tile->set_size_request(30, 30);
  tile->set_valign(Gtk::ALIGN_CENTER);
  auto* glyph = ui::makeIcon(ui::glyph::aiSpark, 16, "qv-fg-accent");
  glyph->set_vexpand(true);
  tile->content().pack_start(*glyph, true, true);
  return tile;
}

Gtk::Widget* trailingMark(bool selected) {
  if (selected) return ui::makeIcon(ui::glyph::checkCircle, 17, "qv-fg-accent");
  auto* ring = ui::makeIcon(ui::glyph::aiRing, 16, "qv-fg-muted");
  ring->set_opacity(0.5);
  return ring;
}

Gtk::Widget* choiceCard(const AiChoice& choice, bool selected, std::function<void(const std::string&)> chosen) {
  // The id is copied into the handler because choice refers to the caller's list, which may be
  // gone by the time of a click.
  auto* region = Gtk::make_managed<ui::HoverRegion>(choice.name, AccessibleRole::radioButton,
                                                    [chosen, id = choice.id] {
                                                      // An empty callback is allowed; the card then
                                                      // ignores clicks.
                                                      if (chosen) chosen(id);
                                                    });
  region->set_name("ai-choice-card");
  auto* card = Gtk::make_managed<ui::ChoiceCard>(Gtk::ORIENTATION_HORIZONTAL, 0, &idleLook, &selectedLook, selected,
                                                 selected, ui::Padding{10, 9, 10, 9}, 200);
  card->content().pack_start(*leadingTile(choice), false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->set_margin_start(10);
  texts->set_valign(Gtk::ALIGN_CENTER);
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto* name = ui::makeText(choice.name, 13, 600, "qv-fg-text", true);
  name->set_xalign(0);
  top->pack_start(*name, false, true);
  if (choice.badge) {
    // The badge colour depends on the exact text "Mặc định"; a badge with any other wording gets
    // the healthy colour.
    const bool preset = *choice.badge == "Mặc định";
    top->pack_start(*ui::buildStatusPill(*choice.badge, preset ? ui::aiColour::produced : ui::aiColour::healthy, false),
                    false, false);
  }
  texts->pack_start(*top, false, false);
  auto* detail = ui::makeText(choice.detail, 11.5, 400, "qv-fg-muted", true);
  detail->set_xalign(0);
  texts->pack_start(*detail, false, false);
  card->content().pack_start(*texts, true, true);
  auto* mark = trailingMark(selected);
  mark->set_margin_start(6);
  card->content().pack_start(*mark, false, false);
  region->add(*card);
  return region;
}

}  // namespace

// 459 px gives 1 column, 460 gives 2 and 690 gives 3; wider stays at 3 and narrower at 1. The 8 px
// gap is not counted here, so cards can end up slightly under 230 px.
int aiChoiceColumns(int width) { return std::clamp(width / kChoiceMinWidth, 1, 3); }

Gtk::Widget* buildAiChoiceCards(const std::vector<AiChoice>& choices, const std::string& selectedId,
                                std::function<void(const std::string&)> chosen) {
  std::vector<Gtk::Widget*> cards;
  // Selection is a plain id comparison: an id matching no choice leaves every card idle, and
  // choices sharing the selected id would all be marked.
  for (const AiChoice& choice : choices) cards.push_back(choiceCard(choice, choice.id == selectedId, chosen));
  auto* grid = Gtk::make_managed<ui::TileGrid>(std::move(cards), &aiChoiceColumns, kChoiceGap, 0);
  grid->set_name("ai-choice-cards");
  return grid;
}

}  // namespace qv::ai
