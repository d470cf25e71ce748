/*
 * Builds one store tile as a HoverRegion around a ChoiceCard. The fixed texts come from the
 * CatalogApp and the bottom row from the AppConnectionStatus, which is read once while building,
 * so a changed status needs a new card. Hovering switches the card's look, and a click writes the
 * app's section through selectAiHubSection. The widgets are managed, so a container must take the
 * returned one.
 */
#include "app/ai/platform/store/ai_store_app_card.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <memory>

#include "app/ai/platform/connections/ai_view_pieces.h"
#include "app/ai/platform/store/ai_store_section.h"
#include "app/ui_kit/ui_kit_choice_card.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ai {
namespace {

constexpr double kStoreCardRadius = 14;

ui::PaintedBox::Look restingLook() {
  return [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, kStoreCardRadius}; };
}

ui::PaintedBox::Look hoveredLook(const ui::AppColor& brand) {
  // brand is copied into the lambda because the look can be called after the reference is gone.
  return [brand](const ui::AppPalette& p) {
    return ui::BoxDecoration{p.surface, brand.withOpacity(0.5), 1.3, kStoreCardRadius, {brand.withOpacity(0.12), 4, 14}};
  };
}

Gtk::Widget* statusRow(const CatalogApp& app, const AppConnectionStatus& status) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  Gtk::Widget* pill = nullptr;
  std::string detail;
  // error only picks the colour of a connected pill. While not connected, status.label and
  // status.detail are ignored and connectVia is shown.
  if (status.connected) {
    pill = ui::buildStatusPill(status.label, status.error ? ui::aiColour::failing : ui::aiColour::healthy);
    detail = status.detail;
  } else {
    pill = Gtk::make_managed<ui::StatusPill>(ui::translateText("Chưa kết nối"), ui::aiColour::neutral);
    detail = app.connectVia;
  }
  row->pack_start(*pill, false, false);
  auto* text = ui::makeText(detail, 12, 400, "qv-fg-muted", true);
  text->set_xalign(0);
  row->pack_start(*text, true, true);
  row->pack_end(*ui::makeIcon(ui::glyph::chevronRight, 16, "qv-fg-muted"), false, false);
  return row;
}

}  // namespace

Gtk::Widget* buildStoreAppCard(const CatalogApp& app, const AppConnectionStatus& status) {
  // The tap finds the hub's scope through the region itself.
  auto self = std::make_shared<Gtk::Widget*>(nullptr);
  // The handler is made before the region exists, so it holds a shared slot that is filled right
  // after. id is copied, so a click does not depend on app staying alive; "gmail" opens
  // "app:gmail".
  auto* region = Gtk::make_managed<ui::HoverRegion>(app.name, AccessibleRole::pushButton, [self, id = app.id] {
    if (*self) selectAiHubSection(**self, "app:" + id);
  });
  *self = region;
  region->set_name("store-app-card-" + app.id);
  auto* card = Gtk::make_managed<ui::ChoiceCard>(Gtk::ORIENTATION_VERTICAL, 0, restingLook(), hoveredLook(app.brandColor),
                                                 false, false, ui::Padding{16, 16, 16, 14});
  card->set_size_request(-1, kStoreAppCardHeight);
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  top->pack_start(*Gtk::make_managed<AppLogoTile>(app, 42), false, false);
  auto* names = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  names->set_valign(Gtk::ALIGN_CENTER);
  auto* name = ui::makeText(app.name, 15, 600, "qv-fg-text", true);
  name->set_xalign(0);
  names->pack_start(*name, false, false);
  auto* vendor = ui::makeText(app.vendor + " · " + catalogGroupLabel(app), 12, 400, "qv-fg-muted", true);
  vendor->set_xalign(0);
  names->pack_start(*vendor, false, false);
  top->pack_start(*names, true, true);
  card->content().pack_start(*top, false, false);
  auto* tagline = ui::makeWrappedText(app.tagline, 12.5, 400, "qv-fg-muted", 3);
  tagline->set_xalign(0);
  tagline->set_valign(Gtk::ALIGN_START);
  tagline->set_margin_top(12);
  // The tagline takes the spare height, which keeps the status row at the bottom edge however
  // short the text is.
  card->content().pack_start(*tagline, true, true);
  card->content().pack_end(*statusRow(app, status), false, false);
  region->add(*card);
  // The raw card pointer holds because card is a child of region.
  region->setOnHoverChanged([card](bool hovered) { card->setChosen(hovered); });
  return region;
}

}  // namespace qv::ai
