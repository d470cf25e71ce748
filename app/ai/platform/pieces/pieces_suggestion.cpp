/*
 * Builds the small violet views of reply suggestions, with a HoverRegion for the tap around a
 * PaintedBox for the fill. KnowledgeFactChip joins the others: it sets up its text, has
 * besideFirstLine place a SourceNumberBadge next to it, and takes its tooltip from
 * knowledgeFactTooltip. Looks are fixed at construction.
 */
#include "app/ai/platform/pieces/pieces_suggestion.h"

#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_delayed_tooltip.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ai {

namespace {

// The painters below ignore the palette they are given, so this violet stays the same in every
// theme.
constexpr ui::AppColor kViolet = ui::quickReply::aiViolet;
constexpr std::int64_t kFactTooltipDelayMs = 500;

}  // namespace

SourceNumberBadge::SourceNumberBadge(int number)
    : ui::PaintedBox(
          Gtk::ORIENTATION_HORIZONTAL, 0,
          [](const ui::AppPalette&) { return ui::BoxDecoration{kViolet.withOpacity(0.14), ui::status::clear, 0, 4}; },
          ui::Padding{5, 1, 5, 1}) {
  // One width for every number below 100, so the texts beside them start at one x.
  set_size_request(18, -1);
  set_valign(Gtk::ALIGN_CENTER);
  set_halign(Gtk::ALIGN_START);
  auto* digits = ui::makeColouredText(std::to_string(number), 10.5, 500, kViolet, false);
  digits->set_halign(Gtk::ALIGN_CENTER);
  content().pack_start(*digits, true, true);
}

Gtk::Widget* besideFirstLine(Gtk::Widget& mark, Gtk::Label& text) {
  auto* slot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  slot->set_valign(Gtk::ALIGN_START);
  // The first line is measured once, here, so text needs its font and line height before the call.
  // The caller still has to pack both the returned column and text.
  slot->set_size_request(-1, ui::firstLineHeight(text));
  slot->set_center_widget(mark);
  return slot;
}

std::string knowledgeFactTooltip(int source, const std::string& title) {
  const std::string n = std::to_string(source);
  // The brackets let the second line follow either form; without them it would join only the
  // titled one. Source 3 with title "Bảng giá" starts "Nguồn: 3. Bảng giá".
  return (title.empty() ? "Tài liệu " + n : "Nguồn: " + n + ". " + title) + "\nBấm để chèn vào ô soạn";
}

KnowledgeFactChip::KnowledgeFactChip(std::string text, int source, const std::string& title,
                                     std::function<void()> onTap)
    : ui::HoverRegion(text, AccessibleRole::pushButton, std::move(onTap)), text_(std::move(text)) {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette&) { return ui::BoxDecoration{kViolet.withOpacity(0.06), kViolet.withOpacity(0.18), 1, 8}; },
      ui::Padding{8, 5, 8, 5});
  auto* label = ui::makeText(text_, 12.5, 400, "qv-fg-text");
  label->set_line_wrap(true);
  // A word longer than the line, such as a web address, is broken inside, so it cannot force the
  // chip wider.
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_xalign(0);
  label->set_valign(Gtk::ALIGN_START);
  label->set_margin_start(7);
  ui::setLineHeight(*label, 1.35);
  box->content().pack_start(*besideFirstLine(*Gtk::make_managed<SourceNumberBadge>(source), *label), false, false);
  box->content().pack_start(*label, true, true);
  auto* plus = ui::makeIcon(ui::glyph::add, 13, "qv-fg-muted");
  plus->set_valign(Gtk::ALIGN_START);
  plus->set_margin_start(6);
  plus->set_margin_top(2);
  box->content().pack_start(*plus, false, false);
  box->set_margin_bottom(3);
  add(*box);
  ui::setDelayedTooltip(*this, knowledgeFactTooltip(source, title), kFactTooltipDelayMs);
}

SuggestionIconButton::SuggestionIconButton(char32_t glyph, const std::string& tooltip, std::function<void()> onTap,
                                           bool active, std::optional<ui::AppColor> colour)
    : ui::HoverRegion(tooltip, AccessibleRole::pushButton, std::move(onTap)), active_(active) {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [active](const ui::AppPalette&) {
        return ui::BoxDecoration{active ? kViolet.withOpacity(0.12) : ui::status::clear, ui::status::clear, 0, 6};
      });
  box->set_size_request(26, 26);
  // The active violet wins over a given colour, which counts only while the button is inactive.
  Gtk::Label* mark = active ? ui::makeColouredIcon(glyph, 14, kViolet)
                     : colour ? ui::makeColouredIcon(glyph, 14, *colour)
                              : ui::makeIcon(glyph, 14, "qv-fg-muted");
  mark->set_halign(Gtk::ALIGN_CENTER);
  mark->set_valign(Gtk::ALIGN_CENTER);
  box->content().pack_start(*mark, true, true);
  box->set_valign(Gtk::ALIGN_CENTER);
  add(*box);
  set_valign(Gtk::ALIGN_CENTER);
  set_halign(Gtk::ALIGN_CENTER);
  set_tooltip_text(tooltip);
}

}  // namespace qv::ai
