#include "app/approvals/signing/signing_status.h"

#include <gtkmm/overlay.h>

#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_palette_signing.h"
#include "app/ui_kit/ui_kit_painted_box.h"

namespace qv::signing {

Gtk::Widget* buildSignerStatusGlyph(Gtk::Widget* glyph, const std::optional<LocalSignerStatus>& status) {
  if (!status) return glyph;
  ui::AppColor colour = ui::signingColour::idle;
  std::string tip = core::translateText("Tessavo chưa chạy");
  if (status->online) {
    colour = ui::status::success;
    tip = core::translateText("USB Token đã kết nối");
  } else if (status->reachable) {
    colour = ui::status::waiting;
    tip = core::translateText("Tessavo chạy, chưa thấy token");
  }
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->add(*glyph);
  auto* dot = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, ui::tintedLook(colour, 1, 4));
  dot->set_size_request(8, 8);
  dot->set_halign(Gtk::ALIGN_END);
  dot->set_valign(Gtk::ALIGN_START);
  dot->set_name("signing-status-dot");
  overlay->add_overlay(*dot);
  overlay->set_tooltip_text(tip);
  return overlay;
}

}  // namespace qv::signing
