/*
 * Builds the customer card as a column of GTK widgets from the detail of one conversation.
 * CustomerCrmCard turns the detail into a CustomerCrm value once, in its constructor, and packs
 * what that value holds from top to bottom; it keeps no state, so a changed detail needs a new
 * card. The contact history is the exception: a nested view gets just the user id and watches its
 * own load, so it can still be loading while the rest of the card is in place. Each loaded record
 * then becomes a step of the timeline shared with the other care pieces.
 */
#include "app/channels/care/care_ui_crm_card.h"

#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include "app/channels/care/care_crm.h"
#include "app/channels/care/care_ui_pieces.h"
#include "app/channels/care/care_values.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"

namespace qv::care {

using ui::translateText;

namespace {

// WORD_CHAR breaks inside a word when the word alone is wider than the panel, so a long unbroken
// text such as an error can't force the panel wider.
Gtk::Label* mutedText(const std::string& text, double size = 12.5) {
  Gtk::Label* label = ui::makeText(text, size, 400, "qv-fg-muted");
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  return label;
}

// Matches the untranslated Vietnamese labels, so callers must pass a row's label before
// translateText touches it. A label not listed here gets the person glyph.
char32_t glyphOf(const std::string& label) {
  if (label == "Điện thoại") return ui::glyph::phone;
  if (label == "Email") return ui::glyph::richMail;
  if (label == "Công ty") return ui::glyph::groups;
  if (label == "Địa chỉ") return ui::glyph::mapPin;
  return ui::glyph::person;
}

}  // namespace

CrmInfoRow::CrmInfoRow(char32_t glyph, const std::string& label, const std::string& value, bool copyable)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10) {
  set_name("crm-row");
  Gtk::Label* icon = ui::makeIcon(glyph, 15, "qv-fg-muted");
  // Aligned to the top, with a 2 px margin, so the icon stays beside the caption when a long value
  // wraps over several lines.
  icon->set_valign(Gtk::ALIGN_START);
  icon->set_margin_top(2);
  pack_start(*icon, false, false);
  auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  // "Email" is shown as it is; the other labels are Vietnamese source texts that go through the
  // translation.
  Gtk::Label* caption = ui::makeText(label == "Email" ? label : translateText(label), 11, 400, "qv-fg-muted");
  caption->set_xalign(0);
  lines->pack_start(*caption, false, false);
  Gtk::Label* text = ui::makeText(value, 13, 400, "qv-fg-text");
  text->set_xalign(0);
  text->set_line_wrap(true);
  text->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  text->set_selectable(copyable);
  lines->pack_start(*text, false, false);
  pack_start(*lines, true, true);
}

CrmDateRow::CrmDateRow(const std::string& label, const std::string& value, bool highlighted)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6) {
  set_name(highlighted ? "crm-date-next" : "crm-date-last");
  // A value that formatCareDateTime can't turn into a local time is shown unchanged, so the row
  // doesn't end up without a date.
  const std::string shown = formatCareDateTime(value).value_or(value);
  Gtk::Label* caption = ui::makeText(translateText(label), 12, 400, "qv-fg-muted");
  pack_start(*caption, false, false);
  Gtk::Label* text = ui::makeText(shown, 12, highlighted ? 600 : 500, highlighted ? "qv-fg-accent" : "qv-fg-text");
  pack_start(*text, false, false);
}

ContactTimelineEntry::ContactTimelineEntry(const Json& record, bool last) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0) {
  set_name(last ? "contact-entry-last" : "contact-entry");
  pack_start(*buildTimelineStep(contactTitle(record), contactMetaLine(record), contactBody(record), last), true, true);
}

ContactHistoryList::ContactHistoryList(std::string userId) : userId_(std::move(userId)) {
  set_name("contact-history");
}

// Gives one of four widgets: a spinner, the error, a text for an empty history, or the timeline.
// The order of the tests matters: entries is dereferenced without a check of its own, so it relies
// on loading and error having returned first.
Gtk::Widget* ContactHistoryList::build() {
  const ContactHistoryLoad load = watch(contactHistoryProvider(userId_));
  if (load.loading()) {
    auto* ring = Gtk::make_managed<Gtk::Spinner>();
    ring->start();
    ring->set_size_request(18, 18);
    ring->set_halign(Gtk::ALIGN_START);
    return ring;
  }
  // The braces name a placeholder, which the map fills with the load's error text after the
  // lookup. The key in the map must match the name inside the braces.
  if (load.error) return mutedText(translateText("Không xem được lịch sử ({replaceFirst})", {{"replaceFirst", *load.error}}));
  if (load.entries->empty()) return mutedText(translateText("Chưa có lần liên hệ nào"));
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // The final entry is told so that its rail draws no line down to a step that doesn't exist: with
  // 3 entries, i = 2 gives 2 + 1 == 3 and last is true, while 0 and 1 keep their line.
  for (std::size_t i = 0; i < load.entries->size(); ++i) {
    column->pack_start(*Gtk::make_managed<ContactTimelineEntry>((*load.entries)[i], i + 1 == load.entries->size()), false,
                       false);
  }
  return column;
}

CustomerCrmCard::CustomerCrmCard(const Json& detail) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10) {
  set_name("customer-crm-card");
  const CustomerCrm crm = customerCrmOf(detail);
  // An empty CustomerCrm has two meanings, told apart by the detail itself: null means it is still
  // loading, anything else that the customer has no data yet. Both end here, so the sections below
  // may assume there is something to show.
  if (crm.empty()) {
    pack_start(*mutedText(detail.is_null()
                              ? translateText("Đang tải thông tin khách hàng…")
                              : translateText("Chưa có thông tin khách hàng. Cập nhật trên app điện thoại hoặc web."),
                          13),
               false, false);
    return;
  }
  for (const CrmRow& row : crm.rows) {
    // The raw label goes to both glyphOf, which compares it, and CrmInfoRow, which translates it.
    pack_start(*Gtk::make_managed<CrmInfoRow>(glyphOf(row.label), row.label, row.value, row.copyable), false, false);
  }
  // The tinted box is made when it will have at least one child; without this test a customer with
  // neither chips nor dates would get an empty coloured strip from the padding.
  if (!crm.chips.empty() || crm.lastContact || crm.nextContact) {
    auto* box = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 8,
        [](const ui::AppPalette& palette) {
          return ui::BoxDecoration{palette.accent.withOpacity(0.08), ui::status::clear, 0, 10};
        },
        ui::Padding{10, 10, 10, 10});
    if (!crm.chips.empty()) {
      auto* chips = Gtk::make_managed<ui::WrapRow>(6, 6);
      for (const CrmChip& chip : crm.chips) {
        auto* pill = Gtk::make_managed<ui::PaintedBox>(
            Gtk::ORIENTATION_HORIZONTAL, 0,
            [](const ui::AppPalette& palette) { return ui::BoxDecoration{palette.surface, ui::status::clear, 0, 8}; },
            ui::Padding{8, 4, 8, 4});
        pill->set_name("crm-chip");
        pill->content().pack_start(*ui::makeText(translateText(chip.label), 12, 400, "qv-fg-muted"), false, false);
        // The pill's box has a spacing of 0, so the two leading spaces are what separates the
        // value from its label.
        Gtk::Label* value = ui::makeText("  " + chip.value, 12, 500, "qv-fg-text");
        pill->content().pack_start(*value, false, false);
        chips->add(*pill);
      }
      box->content().pack_start(*chips, false, false);
    }
    // The two dates are independent. The past contact is drawn plain and the coming one
    // highlighted, which is the flag that also selects the row's widget name.
    if (crm.lastContact) box->content().pack_start(*Gtk::make_managed<CrmDateRow>("Liên hệ gần nhất", *crm.lastContact, false), false, false);
    if (crm.nextContact) box->content().pack_start(*Gtk::make_managed<CrmDateRow>("Hẹn liên hệ", *crm.nextContact, true), false, false);
    pack_start(*box, false, false);
  }
  if (crm.notes) {
    auto* notes = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 0,
        [](const ui::AppPalette& palette) {
          // The note's tint depends on the palette: a 12 % tint on a dark one, the amber fill at
          // 60 % on a light one.
          return ui::BoxDecoration{palette.isDark ? ui::care::noteDark.withOpacity(0.12) : ui::notice::amberFill.withOpacity(0.6),
                                   ui::status::clear, 0, 10};
        },
        ui::Padding{10, 8, 10, 8});
    notes->set_name("crm-notes");
    Gtk::Label* text = ui::makeText(*crm.notes, 12.5, 400, "qv-fg-text");
    text->set_xalign(0);
    text->set_line_wrap(true);
    text->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    notes->content().pack_start(*text, false, false);
    pack_start(*notes, false, false);
  }
  // Without a user id there is nothing to look the history up by, so the heading is left out
  // together with the list.
  if (crm.userId) {
    Gtk::Label* heading = ui::makeText(translateText("Lịch sử liên hệ"), 12, 500, "qv-fg-muted");
    heading->set_xalign(0);
    pack_start(*heading, false, false);
    pack_start(*Gtk::make_managed<ContactHistoryList>(*crm.userId), false, false);
  }
}

}  // namespace qv::care
