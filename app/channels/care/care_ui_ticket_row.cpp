#include "app/channels/care/care_ui_ticket_row.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/channels/care/care_ui_pieces.h"
#include "app/channels/care/care_values.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_keyed.h"

namespace qv::care {

using ui::translateText;

CareTicketRow::CareTicketRow(std::function<void(const Json& ticket)> onOpen)
    : ui::HoverRegion(translateText("Ticket"), AccessibleRole::pushButton, [this] {
        if (onOpen_) onOpen_(ticket_);
      }),
      onOpen_(std::move(onOpen)) {
  set_name("care-ticket-row");
}

void CareTicketRow::bind(const Json& ticket, bool selected) {
  ticket_ = ticket;
  selected_ = selected;
  destroyChildren(*this);
  auto* card = Gtk::manage(new ui::PaintedBox(
      Gtk::ORIENTATION_VERTICAL, 6,
      [selected](const ui::AppPalette& palette) {
        return ui::BoxDecoration{selected ? palette.selectedFill : palette.surface,
                                 selected ? ui::care::teal.withOpacity(0.5) : palette.border, 1, 12};
      },
      ui::Padding{14, 12, 14, 12}));

  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  Gtk::Label* title = ui::makeText(textOf(ticket.value("title", Json())), 13.5, 500, "qv-fg-text");
  title->set_xalign(0);
  title->set_line_wrap(true);
  title->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  title->set_lines(2);
  title->set_ellipsize(Pango::ELLIPSIZE_END);
  title->set_max_width_chars(1);
  title->set_hexpand(true);
  top->pack_start(*title, true, true);
  Gtk::Label* time = ui::makeText(formatTicketTime(ticket.value("created_at", Json())), 11.5, 400, "qv-fg-muted");
  time->set_valign(Gtk::ALIGN_START);
  top->pack_end(*time, false, false);
  card->content().pack_start(*top, false, false);

  const std::string excerpt = textOf(ticket.value("excerpt", Json()));
  if (!excerpt.empty()) {
    Gtk::Label* line = ui::makeText(excerpt, 12.5, 400, "qv-fg-muted");
    line->set_xalign(0);
    line->set_line_wrap(true);
    line->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    line->set_lines(2);
    line->set_ellipsize(Pango::ELLIPSIZE_END);
    line->set_max_width_chars(1);
    card->content().pack_start(*line, false, false);
  }
  card->content().pack_start(*buildTicketBadges(ticket), false, false);

  auto* bottom = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  bottom->pack_start(*ui::makeIcon(ui::glyph::person, 13, "qv-fg-muted"), false, false);
  Gtk::Label* customer = ui::makeText(ticketCustomerLine(ticket), 12, 400, "qv-fg-text", true);
  customer->set_xalign(0);
  customer->set_hexpand(true);
  bottom->pack_start(*customer, true, true);
  const Json assignee = objectAt(ticket, "assignee");
  Gtk::Label* who = assignee.empty()
                        ? ui::makeColouredText(translateText("Chưa giao"), 12, 500, ui::care::unassigned)
                        : ui::makeText("→ " + textOf(assignee.value("name", Json())), 12, 400, "qv-fg-muted", true);
  who->set_name("care-row-assignee");
  bottom->pack_end(*who, false, false);
  card->content().pack_start(*bottom, false, false);

  add(*card);
  card->show_all();
  setAccessible(*this, textOf(ticket.value("title", Json())), AccessibleRole::pushButton);
}

}  // namespace qv::care
