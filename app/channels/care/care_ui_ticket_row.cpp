#include "app/channels/care/care_ui_ticket_row.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/channels/care/care_ui_pieces.h"
#include "app/channels/care/care_values.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::care {

using ui::translateText;

namespace {

Gtk::Label* twoLines(Gtk::Label* label) {
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_lines(2);
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  label->set_max_width_chars(1);
  return label;
}

// A label given its own text again would lay it out anew.
void setChangedText(Gtk::Label& label, const std::string& text) {
  if (label.get_text() != text) label.set_text(text);
}

}  // namespace

CareTicketRow::CareTicketRow(std::function<void(const Json& ticket)> onOpen)
    : ui::HoverRegion(translateText("Ticket"), AccessibleRole::pushButton, [this] {
        if (onOpen_) onOpen_(ticket_);
      }),
      onOpen_(std::move(onOpen)) {
  set_name("care-ticket-row");
  auto* card = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 6,
      [this](const ui::AppPalette& palette) {
        return ui::BoxDecoration{selected_ ? palette.selectedFill : palette.surface,
                                 selected_ ? ui::care::teal.withOpacity(0.5) : palette.border, 1, 12};
      },
      ui::Padding{14, 12, 14, 12});
  card_ = card;
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  title_ = twoLines(ui::makeText("", 13.5, 500, "qv-fg-text"));
  title_->set_hexpand(true);
  top->pack_start(*title_, true, true);
  time_ = ui::makeText("", 11.5, 400, "qv-fg-muted");
  time_->set_line_wrap(false);
  time_->set_valign(Gtk::ALIGN_START);
  top->pack_end(*time_, false, false);
  card->content().pack_start(*top, false, false);
  excerpt_ = twoLines(ui::makeText("", 12.5, 400, "qv-fg-muted"));
  excerpt_->set_no_show_all(true);
  card->content().pack_start(*excerpt_, false, false);
  badges_ = Gtk::make_managed<TicketBadgeRow>();
  card->content().pack_start(*badges_, false, false);
  auto* bottom = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  bottom->pack_start(*ui::makeIcon(ui::glyph::person, 13, "qv-fg-muted"), false, false);
  customer_ = ui::makeText("", 12, 400, "qv-fg-text", true);
  customer_->set_xalign(0);
  customer_->set_hexpand(true);
  bottom->pack_start(*customer_, true, true);
  assignee_ = ui::makeText("", 12, 400, "qv-fg-muted", true);
  assignee_->set_name("care-row-assignee");
  assignee_->set_no_show_all(true);
  bottom->pack_end(*assignee_, false, false);
  unassigned_ = ui::makeColouredText(translateText("Chưa giao"), 12, 500, ui::care::unassigned);
  unassigned_->set_name("care-row-unassigned");
  unassigned_->set_no_show_all(true);
  bottom->pack_end(*unassigned_, false, false);
  card->content().pack_start(*bottom, false, false);
  add(*card);
}

int CareTicketRow::estimatedHeight(const Json& ticket) {
  constexpr int kCardWithGap = 96;
  constexpr int kExcerptLine = 23;
  return kCardWithGap + (hasText(ticket.value("excerpt", Json())) ? kExcerptLine : 0);
}

void CareTicketRow::bind(const Json& ticket, bool selected) {
  ticket_ = ticket;
  if (selected != selected_) card_->queue_draw();
  selected_ = selected;
  const std::string title = textOf(ticket.value("title", Json()));
  setChangedText(*title_, title);
  setChangedText(*time_, formatTicketTime(ticket.value("created_at", Json())));
  const std::string excerpt = textOf(ticket.value("excerpt", Json()));
  setChangedText(*excerpt_, excerpt);
  excerpt_->set_visible(!excerpt.empty());
  badges_->fill(ticket);
  setChangedText(*customer_, ticketCustomerLine(ticket));
  const Json assignee = objectAt(ticket, "assignee");
  setChangedText(*assignee_, "→ " + textOf(assignee.value("name", Json())));
  assignee_->set_visible(!assignee.empty());
  unassigned_->set_visible(assignee.empty());
  setAccessible(*this, title, AccessibleRole::pushButton);
}

}  // namespace qv::care
