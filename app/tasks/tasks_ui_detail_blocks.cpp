/*
 * Builds the small widgets that a task's details are laid out with: titled sections, tab buttons,
 * tag chips, progress bars and a panel of site crews and contracted volumes. Each piece takes its
 * data in its constructor or builder function and packs its children there, so packing order is
 * screen order. The site panel is the largest user of the others: it reads two lists from one JSON
 * value, writes a row per entry through the shared left-aligned label helper, and draws each
 * volume's percentage with the progress bar. The bar can also be given new values later and then
 * repaints itself.
 */
#include "app/tasks/tasks_ui_detail_blocks.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <algorithm>

#include "app/tasks/tasks_detail_values.h"
#include "app/tasks/tasks_ui_look.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

// Wrapping and ellipsizing are alternatives here: a label that may not be cut short wraps onto
// more lines instead.
Gtk::Label* leftText(const std::string& text, double size, int weight, const char* colour, bool ellipsize = false) {
  auto* label = ui::makeText(text, size, weight, colour, ellipsize);
  label->set_xalign(0);
  if (!ellipsize) label->set_line_wrap(true);
  return label;
}

// Fixed bar colours for a volume within or over its quantity; unlike the bar's track, they do not
// follow the palette.
constexpr std::uint32_t kGreenArgb = 0xFF16A34A;
constexpr std::uint32_t kRedArgb = 0xFFE5484D;

}  // namespace

// The hint and trailing widget share the title's row, with trailing pushed to the far end. A null
// child leaves a section with just its heading.
DetailSection::DetailSection(const std::string& title, Gtk::Widget* child, const std::optional<std::string>& hint,
                             Gtk::Widget* trailing)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6) {
  set_margin_bottom(14);
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  head->pack_start(*leftText(title, 13.5, 500, "qv-fg-text", true), false, false);
  if (hint) head->pack_start(*leftText(*hint, 12, 400, "qv-fg-muted", true), false, false);
  if (trailing) head->pack_end(*trailing, false, false);
  pack_start(*head, false, false);
  if (child) pack_start(*child, false, false);
}

// Text colour and underline are both chosen from selected during construction, and the paint
// callback keeps its own copy of that value.
DetailTabButton::DetailTabButton(const std::string& label, bool selected, std::function<void()> onTap)
    : selected_(selected) {
  set_relief(Gtk::RELIEF_NONE);
  get_style_context()->add_class("qv-icon-button");
  set_margin_end(18);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column->set_margin_top(6);
  column->set_margin_start(2);
  column->set_margin_end(2);
  auto* text = ui::makeText(trimmedText(label), 13, 500, selected ? "qv-fg-accent" : "qv-fg-muted", true);
  column->pack_start(*text, false, false);
  // The underline is added to unselected tabs too, painted clear, so its 2 pixels are always
  // reserved and the labels of neighbouring tabs stay level.
  auto* line = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [selected](const ui::AppPalette& p) {
    return ui::BoxDecoration{selected ? p.accent : ui::status::clear, ui::status::clear, 0, 1};
  });
  line->set_size_request(-1, 2);
  column->pack_start(*line, false, false);
  add(*column);
  signal_clicked().connect([onTap = std::move(onTap)] {
    // Calling an empty std::function throws, so a tab made without a handler simply ignores the
    // click.
    if (onTap) onTap();
  });
}

Gtk::Widget* buildTagChip(const std::string& text) {
  auto* chip = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.08), ui::status::clear, 0, 5}; },
      ui::Padding{7, 2, 7, 2});
  chip->content().pack_start(*ui::makeText(text, 11.5, 400, "qv-fg-accent", true), false, false);
  // Without these alignments the chip's tinted background would stretch to fill the space its
  // parent gives it.
  chip->set_halign(Gtk::ALIGN_START);
  chip->set_valign(Gtk::ALIGN_CENTER);
  return chip;
}

// The fraction is held to 0..1 here and in set(), so drawing can multiply by it without a further
// check. A width of -1 leaves the width to the layout.
DetailProgressBar::DetailProgressBar(double fraction, std::uint32_t argb, int height)
    : fraction_(std::clamp(fraction, 0.0, 1.0)), argb_(argb) {
  set_size_request(-1, height);
  set_valign(Gtk::ALIGN_CENTER);
}

void DetailProgressBar::set(double fraction, std::uint32_t argb) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  // Compared after clamping, so going from 1.2 to 1.5 is no change (both are 1.0) and costs no
  // repaint.
  if (fraction == fraction_ && argb == argb_) return;
  fraction_ = fraction;
  argb_ = argb;
  queue_draw();
}

// Paints the full-width track first and the filled part over it: at 200 pixels wide and a fraction
// of 0.25 the fill is 50 pixels. The track colour is looked up on every draw, so a repaint picks
// up the current palette.
bool DetailProgressBar::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  ui::roundedRect(cr, 0, 0, w, h, 2);
  ui::setSource(cr, ui::AppPalette::of(*this).border);
  cr->fill();
  if (fraction_ > 0) {
    ui::roundedRect(cr, 0, 0, w * fraction_, h, 2);
    ui::setSource(cr, argbColour(argb_));
    cr->fill();
  }
  return true;
}

// The bar is managed, so the container it is packed into takes over its lifetime.
Gtk::Widget* buildDetailProgressBar(double fraction, std::uint32_t argb, int height) {
  return Gtk::make_managed<DetailProgressBar>(fraction, argb, height);
}

SiteInfoPanel::SiteInfoPanel(const Json& siteInfo) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  const std::vector<Json> crews = mapListAt(siteInfo, "crews");
  const std::vector<Json> lines = mapListAt(siteInfo, "lines");
  // Both helpers append straight to the panel, so the order of their calls below is the layout.
  auto caption = [this](const char* text, int below) {
    auto* label = leftText(translateText(text), 11.5, 400, "qv-fg-muted");
    label->set_margin_bottom(below);
    pack_start(*label, false, false);
  };
  auto emptyNote = [this](const char* text) {
    auto* note = leftText(translateText(text), 12.5, 400, "qv-fg-muted");
    ui::setLineHeight(*note, 1.4);
    pack_start(*note, false, false);
  };

  caption("Tổ đội thi công", 4);
  if (crews.empty()) emptyNote("Chưa điều phối tổ đội nào vào hạng mục này.");
  for (const Json& crew : crews) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    row->set_margin_bottom(4);
    row->pack_start(*ui::makeIcon(ui::glyph::peopleGroup, 13, "qv-fg-muted"), false, false);
    std::string crewName = jsonTextForm(memberOf(crew, "crew"));
    std::string line = crewName.empty() ? "—" : crewName;
    line += " · " + jsonTextForm(memberOf(crew, "from")) + " → " + jsonTextForm(memberOf(crew, "to"));
    // A missing or non-numeric headcount becomes 0, and the people count is then left off the
    // line.
    const double headcount = numberOf(memberOf(crew, "headcount")).value_or(0);
    if (headcount > 0) line += " · " + formatQuantity(Json(headcount)) + " " + translateText("người");
    row->pack_start(*leftText(line, 12.5, 400, "qv-fg-text"), true, true);
    const std::string state = jsonText(crew, "state");
    // An unknown or empty state gives a null pointer, and the row then has no state label.
    const char* stateText = state == "now" ? "Đang làm" : state == "next" ? "Sắp tới" : state == "done" ? "Đã xong đợt" : nullptr;
    if (stateText) {
      auto* label = state == "now" ? ui::makeColouredText(translateText(stateText), 11.5, 500, ui::status::success)
                                   : ui::makeText(translateText(stateText), 11.5, 400, "qv-fg-muted", true);
      row->pack_end(*label, false, false);
    }
    pack_start(*row, false, false);
  }

  auto* gap = Gtk::make_managed<Gtk::Box>();
  gap->set_size_request(-1, 8);
  pack_start(*gap, false, false);
  caption("Khối lượng giao khoán", 4);
  if (lines.empty()) emptyNote("Chưa có dòng khối lượng khoán nào gắn hạng mục này.");
  for (const Json& entry : lines) {
    // Being over is read from the entry, not worked out from done and quantity; it turns both the
    // volume text and the bar to their warning colours.
    const bool over = flagOf(entry, "over");
    auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
    block->set_margin_bottom(6);
    auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    top->pack_start(*leftText(jsonTextForm(memberOf(entry, "name")), 12.5, 400, "qv-fg-text"), true, true);
    // Trimming drops the space left behind by an empty unit: "12/40 " becomes "12/40".
    const std::string volume = trimmedText(formatQuantity(memberOf(entry, "done")) + "/" +
                                           formatQuantity(memberOf(entry, "quantity")) + " " +
                                           jsonTextForm(memberOf(entry, "unit")));
    top->pack_end(over ? *ui::makeColouredText(volume, 12, 500, ui::status::alert)
                       : *ui::makeText(volume, 12, 400, "qv-fg-text", true),
                  false, false);
    block->pack_start(*top, false, false);
    auto* bottom = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    // The percentage is on a 0 to 100 scale: 45 fills 0.45 of the bar. 130 is clamped to a full
    // bar, so the excess shows through the over colours and the volume text, not the bar's length.
    const double pct = numberOf(memberOf(entry, "pct")).value_or(0);
    bottom->pack_start(*buildDetailProgressBar(pct / 100.0, over ? kRedArgb : kGreenArgb), true, true);
    bottom->pack_start(*ui::makeText(jsonTextForm(memberOf(entry, "crew")) + " · " +
                                         jsonTextForm(memberOf(entry, "contract_code")),
                                     11, 400, "qv-fg-muted", true),
                       false, false);
    block->pack_start(*bottom, false, false);
    pack_start(*block, false, false);
  }
}

}  // namespace qv::tasks
