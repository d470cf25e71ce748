/*
 * Draws one message as a card whose side and colours depend on who wrote it, and limits how wide
 * the card may grow. The constructor builds all the content once; the width override works
 * together with the alignment chosen there.
 */
#include "app/channels/care/care_ui_thread_entry.h"

#include <gtkmm/label.h>

#include <algorithm>

#include "app/channels/care/care_values.h"
#include "app/ui_kit/ui_kit_network_thumbnail.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"

namespace qv::care {

CareThreadEntry::CareThreadEntry(const std::string& author, const std::string& time, const std::string& content,
                                 const std::vector<std::string>& imageUrls, bool fromCustomer, const std::string& label)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), fromCustomer_(fromCustomer) {
  set_name(fromCustomer ? "care-entry-customer" : "care-entry-staff");
  // Start or end alignment, unlike fill, gives the card no more than its natural width, so the
  // limit below takes effect.
  set_halign(fromCustomer ? Gtk::ALIGN_START : Gtk::ALIGN_END);
  auto* card = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 6,
      [fromCustomer](const ui::AppPalette& palette) {
        if (fromCustomer) return ui::BoxDecoration{palette.surface, palette.border, 1, 12};
        return ui::BoxDecoration{ui::care::teal.withOpacity(0.09), ui::care::teal.withOpacity(0.25), 1, 12};
      },
      ui::Padding{12, 10, 12, 10});
  Gtk::Label* meta = ui::makeText(joinTexts({author, label, time}, " · "), 11.5, 400, "qv-fg-muted", true);
  meta->set_xalign(0);
  card->content().pack_start(*meta, false, false);
  if (!content.empty()) {
    Gtk::Label* text = ui::makeText(content, 13.5, 400, "qv-fg-text");
    text->set_xalign(0);
    text->set_line_wrap(true);
    // Breaks inside a word when it has to, so a long link can't force the card wider.
    text->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    text->set_selectable(true);
    ui::setLineHeight(*text, 1.45);
    card->content().pack_start(*text, false, false);
  }
  if (!imageUrls.empty()) {
    auto* pictures = Gtk::make_managed<ui::WrapRow>(6, 6);
    for (const std::string& url : imageUrls) {
      pictures->add(*Gtk::make_managed<ui::NetworkThumbnail>(url, kTicketPictureSide, 8));
    }
    card->content().pack_start(*pictures, false, false);
  }
  pack_start(*card, false, false);
}

// The minimum is capped first, because std::clamp needs its lower bound to be no greater than the
// upper one. A minimum of 120 and a natural width of 900 become 120 and 620; a natural width of
// 300 stays as it is.
void CareThreadEntry::get_preferred_width_vfunc(int& minimum, int& natural) const {
  Gtk::Box::get_preferred_width_vfunc(minimum, natural);
  minimum = std::min(minimum, kThreadEntryMaxWidth);
  natural = std::clamp(natural, minimum, kThreadEntryMaxWidth);
}

}  // namespace qv::care
