/*
 * Builds the small widgets shared by the care screens: chips, ticket badges, timeline steps and
 * the notice. Badges go through two stages: ticketBadges() turns a ticket's JSON into plain specs,
 * and TicketBadgeRow::fill() puts those specs onto badge widgets that it reuses from one ticket to
 * the next. Backgrounds are painted by functions that are handed the palette, so they hold no
 * fixed theme colours. A timeline step is a drawn rail beside a column of texts, and steps stacked
 * without spacing form one unbroken line.
 */
#include "app/channels/care/care_ui_pieces.h"

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include "app/channels/care/care_values.h"
#include "app/ui_kit/ui_kit_dashboard_format.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"

namespace qv::care {

using ui::AppColor;
using ui::translateText;

// The look is fixed at construction: selected is captured by value and has no setter, so a change
// of selection takes a new chip. The label also serves as the accessible name of the button.
CareFilterChip::CareFilterChip(const std::string& label, std::optional<std::int64_t> count, bool selected,
                               std::function<void()> onTap, std::optional<char32_t> glyph, AppColor colour,
                               std::optional<AppColor> glyphColour)
    : ui::HoverRegion(label, AccessibleRole::pushButton, std::move(onTap)), selected_(selected) {
  auto* pill = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 5,
      [selected, colour](const ui::AppPalette& palette) {
        ui::BoxDecoration look{selected ? colour.withOpacity(0.12) : palette.surface,
                               selected ? colour.withOpacity(0.55) : palette.border, 1, 15};
        return look;
      },
      ui::Padding{12, 6, 12, 6});
  if (glyph) {
    // glyphColour is dereferenced in the unselected case alone, where the condition has already
    // shown it to be set. Selected, the chip's colour wins over it; with neither, the icon is
    // muted.
    Gtk::Label* icon = selected || glyphColour ? ui::makeColouredIcon(*glyph, 14, selected ? colour : *glyphColour)
                                               : ui::makeIcon(*glyph, 14, "qv-fg-muted");
    pill->content().pack_start(*icon, false, false);
  }
  Gtk::Label* text = selected ? ui::makeColouredText(label, 12.5, 500, colour, false) : ui::makeText(label, 12.5, 400, "qv-fg-text");
  // A chip keeps its label on one line; its row wraps instead.
  text->set_line_wrap(false);
  text->set_ellipsize(Pango::ELLIPSIZE_NONE);
  pill->content().pack_start(*text, false, false);
  if (count) {
    Gtk::Label* number = selected ? ui::makeColouredText(std::to_string(*count), 12, 500, colour, false)
                                  : ui::makeText(std::to_string(*count), 12, 400, "qv-fg-muted");
    number->set_line_wrap(false);
    number->set_ellipsize(Pango::ELLIPSIZE_NONE);
    pill->content().pack_start(*number, false, false);
  }
  add(*pill);
  set_name("care-chip");
}

std::vector<TicketBadgeSpec> ticketBadges(const Json& ticket) {
  std::vector<TicketBadgeSpec> badges;
  // A ticket that isn't an object, or lacks the key, yields a null value, so the lines below need
  // no checks of their own.
  auto field = [&](const char* key) { return ticket.is_object() ? ticket.value(key, Json()) : Json(); };
  // Pushed even when its text is empty; TicketBadgeRow::fill() skips such specs, but other callers
  // must expect them.
  badges.push_back({textOf(field("status_label")), ui::colorFromHex(field("status_color"))});
  const std::string priority = textOf(field("priority"));
  // Decided by the priority code, while the badge shows the separate label field.
  if (priority == "high" || priority == "urgent") {
    badges.push_back({textOf(field("priority_label")), ui::colorFromHex(field("priority_color"))});
  }
  // Compared as JSON, so a missing or null flag simply counts as no complaint. A complaint takes
  // the category's place: a ticket with both shows the complaint badge alone.
  if (field("is_complaint") == Json(true)) {
    badges.push_back({translateText("Khiếu nại"), ui::care::complaint, true});
  } else if (hasText(field("category_label"))) {
    badges.push_back({textOf(field("category_label")), ui::care::slate});
  }
  return badges;
}

class TicketBadgeRow::Badge : public ui::PaintedBox {
 public:
  // The decoration reads spec_ through this each time it is called, which is how a refilled badge
  // changes its tint. spec_ is constructed after the base class, so the function must not be
  // called until the base constructor is done.
  Badge()
      : ui::PaintedBox(
            Gtk::ORIENTATION_HORIZONTAL, 4,
            [this](const ui::AppPalette&) {
              return ui::BoxDecoration{spec_.colour.withOpacity(0.12), ui::status::clear, 0, 6};
            },
            ui::Padding{7, 2, 7, 2}) {
    set_name("care-badge");
    icon_ = ui::makeColouredIcon(ui::glyph::warning, 11, spec_.colour);
    // Keeps show_all() on the badge or on a parent from revealing the warning glyph; fill() alone
    // decides its visibility.
    icon_->set_no_show_all(true);
    content().pack_start(*icon_, false, false);
    text_ = ui::makeColouredText("", 11, 500, spec_.colour, false);
    // One short line: a badge never wraps, so measuring it needs no search for its narrowest width.
    text_->set_line_wrap(false);
    content().pack_start(*text_, false, false);
  }
  // Applies the differences between the new spec and the current one, so an equal spec costs
  // nothing. spec_ must be replaced last, because each test compares against the old value.
  void fill(const TicketBadgeSpec& spec) {
    if (spec == spec_) return;
    if (spec.colour != spec_.colour) {
      ui::setTextColour(*icon_, spec.colour);
      ui::setTextColour(*text_, spec.colour);
      // The labels redraw themselves, but the tint behind them comes from spec_ and needs its own
      // redraw. Drawing happens later in the main loop, when spec_ already holds the new colour.
      queue_draw();
    }
    if (spec.text != spec_.text) text_->set_text(spec.text);
    icon_->set_visible(spec.warning);
    spec_ = spec;
  }
  const TicketBadgeSpec& spec() const { return spec_; }

 private:
  TicketBadgeSpec spec_{"", ui::status::clear};
  Gtk::Label* icon_ = nullptr;
  Gtk::Label* text_ = nullptr;
};

TicketBadgeRow::TicketBadgeRow() : ui::WrapRow(6, 6) {}

// Uses badges_ as a pool that grows but doesn't shrink. After a ticket with three badges, one with
// a single badge refills badges_[0] and hides the other two, which stay ready for the next ticket.
void TicketBadgeRow::fill(const Json& ticket) {
  std::size_t used = 0;
  for (const TicketBadgeSpec& spec : ticketBadges(ticket)) {
    // Skipped without advancing used, so an empty text leaves no gap between the badges.
    if (spec.text.empty()) continue;
    if (used == badges_.size()) {
      auto* made = Gtk::make_managed<Badge>();
      add(*made);
      // The row may already be on screen, and a child added later isn't shown by itself.
      made->show_all();
      badges_.push_back(made);
    }
    badges_[used]->fill(spec);
    badges_[used]->set_visible(true);
    ++used;
  }
  for (std::size_t i = used; i < badges_.size(); ++i) badges_[i]->set_visible(false);
}

std::vector<TicketBadgeSpec> TicketBadgeRow::shown() const {
  std::vector<TicketBadgeSpec> specs;
  for (const Badge* badge : badges_) {
    // get_visible() is the widget's own flag, set by fill(), so the result doesn't depend on
    // whether the row itself is on screen.
    if (badge->get_visible()) specs.push_back(badge->spec());
  }
  return specs;
}

Gtk::Widget* buildTicketBadges(const Json& ticket) {
  auto* row = Gtk::make_managed<TicketBadgeRow>();
  row->fill(ticket);
  return row;
}

namespace {

class TimelineRail : public Gtk::DrawingArea {
 public:
  explicit TimelineRail(bool last) : last_(last) {
    set_name(last ? "timeline-rail-last" : "timeline-rail");
    // The width is fixed and the height left open: packed in a horizontal box, the rail is
    // stretched to the height of the texts beside it.
    set_size_request(16, -1);
  }
  bool drawsLine() const { return !last_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& palette = ui::AppPalette::of(*this);
    // Half of the 16 px width requested above; change both together.
    const double centre = 8;
    if (!last_) {
      const AppColor line = palette.border;
      cr->set_source_rgba(line.r, line.g, line.b, line.a);
      // Starts where the dot ends (centre 9 plus radius 4 gives 13) and runs to the bottom edge:
      // in a step 60 px high it is 47 px long.
      cr->rectangle(centre - 0.5, 13, 1, get_allocated_height() - 13);
      cr->fill();
    }
    const AppColor dot = palette.accent;
    cr->set_source_rgba(dot.r, dot.g, dot.b, dot.a);
    cr->arc(centre, 9, 4, 0, 2 * G_PI);
    cr->fill();
    return true;
  }

 private:
  bool last_;
};

}  // namespace

Gtk::Widget* buildTimelineStep(const std::string& title, const std::string& meta, const std::optional<std::string>& body,
                               bool last) {
  auto* step = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  step->pack_start(*Gtk::make_managed<TimelineRail>(last), false, false);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  // The gap between steps is a margin inside the step, not spacing between them, so the rail
  // covers it too and its line reaches the next step.
  column->set_margin_bottom(12);
  Gtk::Label* heading = ui::makeText(title, 13, 400, "qv-fg-text");
  heading->set_xalign(0);
  heading->set_line_wrap(true);
  column->pack_start(*heading, false, false);
  if (!meta.empty()) {
    Gtk::Label* line = ui::makeText(meta, 11.5, 400, "qv-fg-muted");
    line->set_xalign(0);
    line->set_line_wrap(true);
    column->pack_start(*line, false, false);
  }
  if (body) {
    Gtk::Label* text = ui::makeText(*body, 12.5, 400, "qv-fg-text");
    text->set_xalign(0);
    text->set_line_wrap(true);
    text->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    // The limit of 3 lines takes effect together with wrapping and ellipsizing; without either of
    // them GTK ignores it.
    text->set_lines(3);
    text->set_ellipsize(Pango::ELLIPSIZE_END);
    ui::setLineHeight(*text, 1.4);
    column->pack_start(*text, false, false);
  }
  step->pack_start(*column, true, true);
  return step;
}

void showCareNotice(Gtk::Widget& context, const std::string& text, bool error) {
  ui::showFloatingNotice(context, text, error, 420);
}

}  // namespace qv::care
