/*
 * Builds the widget tree for a shared position, either a map card or, when a coordinate is
 * missing, a text bubble. A periodic timer marks the view dirty, and build then reads the card
 * fields again and computes texts, colours and live state for the current time. Each build also
 * records what it showed in title_, status_, live_ and map_, which the public getters return. The
 * map is the one child kept by key from build to build; the rest is made anew.
 */
#include "app/chat/cards/cards_location.h"

#include <gtkmm/overlay.h>

#include "app/chat/cards/cards_actions.h"
#include "app/chat/cards/cards_frame.h"
#include "app/chat/cards/cards_location_rules.h"
#include "app/chat/cards/cards_map_preview.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_indicators.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "platform/clock/platform_clock.h"

namespace qv::cards {

using ui::AppColor;
using ui::AppPalette;

namespace {

constexpr int kCardWidth = 280;
constexpr int kMapHeight = 150;
constexpr int kButtonHeight = 34;

// The argument is the direction of the line itself: a horizontal one is 1 px high, a vertical one
// 1 px wide, and -1 leaves the other side to the layout. The colour is looked up by the painter,
// not fixed here.
Gtk::Widget* hairline(Gtk::Orientation across) {
  auto* line = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [](const AppPalette& palette) {
    return ui::BoxDecoration{palette.border, ui::status::clear, 0, 0};
  });
  if (across == Gtk::ORIENTATION_HORIZONTAL) line->set_size_request(-1, 1);
  else line->set_size_request(1, -1);
  return line;
}

// One half of the button row: glyph and label in the accent; the whole half takes the tap.
Gtk::Widget* linkButton(const std::string& label, char32_t glyph, const std::string& url, const AppColor& accent) {
  // The tap handler holds its own copy of the address, since it runs long after the caller's
  // string is gone.
  auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::pushButton, [url] { openLinkQuietly(url); });
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->set_halign(Gtk::ALIGN_CENTER);
  row->set_size_request(-1, kButtonHeight);
  row->pack_start(*ui::makeColouredIcon(glyph, 16, accent), false, false);
  row->pack_start(*ui::makeColouredText(label, 12.5, 700, accent, true), false, false);
  region->add(*row);
  return region;
}

}  // namespace

LocationCard::LocationCard(store::MessageRow message, CardMap card, bool own)
    : message_(std::move(message)), card_(std::move(card)), own_(own), redraw_(*this) {
  // Only marks the view dirty; the texts change when build runs again with a new "now".
  redraw_.startPeriodic(kLocationRedrawMs, [this] { markDirty(); });
}

Gtk::Widget* LocationCard::build() {
  const LocationFields fields = readLocationFields(card_);
  // buildCard dereferences both coordinates, so this check has to come first. A single missing one
  // is enough for the bubble.
  if (!fields.latitude || !fields.longitude) return buildBubble();
  return buildCard(fields);
}

Gtk::Widget* LocationCard::buildBubble() {
  // Cleared so that map(), shownLive() and shownStatus() describe the bubble and not an earlier
  // build.
  map_ = nullptr;
  live_ = false;
  title_ = message_.body ? *message_.body : core::translateText("Vị trí");
  status_.clear();
  // Copied into a local so that the paint function captures a plain value and does not depend on
  // the card.
  const bool own = own_;
  auto* bubble = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [own](const AppPalette& p) {
        return ui::BoxDecoration{own ? p.ownBubble : p.softFill, ui::status::clear, 0, 16};
      },
      ui::Padding{12, 8, 12, 8});
  const AppPalette& p = AppPalette::of(*this);
  bubble->content().pack_start(*wrappingLabel(ui::makeColouredText(title_, 14, 400, own ? ui::status::white : p.text,
                                                                    false),
                                              0),
                               false, false);
  bubble->set_halign(own ? Gtk::ALIGN_END : Gtk::ALIGN_START);
  return bubble;
}

Gtk::Widget* LocationCard::buildCard(const LocationFields& fields) {
  const AppPalette& p = AppPalette::of(*this);
  const double latitude = *fields.latitude, longitude = *fields.longitude;
  // Read once, so the live colour, the badge and the status line of one build agree even when the
  // sharing ends at that very moment.
  const std::int64_t now = qv::nowMillis();
  live_ = isLiveNow(fields, now);
  const bool trip = isLiveTrip(fields);
  // The pin takes the live colour only while sharing runs. An ended trip still has its badge
  // below, but its pin returns to the accent.
  const AppColor pin = live_ ? ui::status::live : p.accent;
  title_ = locationTitle(fields);
  status_ = locationStatusText(fields, now);
  const std::string viewLink = locationViewLink(latitude, longitude);
  const std::string tileServer = watch(mapTileServerProvider);

  // The frame paints with the live state of this build; a later change shows through the new frame
  // that the next build makes.
  const bool live = live_;
  auto* frame = Gtk::make_managed<CardFrame>([live](const AppPalette& palette) {
    return ui::BoxDecoration{palette.isDark ? palette.surface : ui::status::white,
                             live ? ui::status::live.withOpacity(0.5) : palette.border, 1, 14};
  });
  frame->set_size_request(kCardWidth, -1);
  frame->set_halign(own_ ? Gtk::ALIGN_END : Gtk::ALIGN_START);

  // The factory runs when no map is held under this key yet. Later builds get the same widget
  // back, with the tiles it has loaded.
  map_ = &keyed<MapTilePreview>("map", [&] {
    return Gtk::make_managed<MapTilePreview>(latitude, longitude, pin, tileServer);
  });
  // A kept map still has the pin colour of an earlier build, so the colour is set again; this is
  // what turns the pin when a trip ends.
  map_->setPinColour(pin);
  map_->set_size_request(-1, kMapHeight);
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->add(*map_);
  // The badge is for any trip, running or over, and is told which by live_. A place shared once
  // gets none.
  if (trip) {
    auto* badge = Gtk::make_managed<ui::LiveBadge>(live_);
    badge->set_halign(Gtk::ALIGN_START);
    badge->set_valign(Gtk::ALIGN_START);
    badge->set_margin_start(8);
    badge->set_margin_top(8);
    overlay->add_overlay(*badge);
  }
  // The tap region wraps the overlay, so the map and the badge on it open the same link.
  auto* mapTap = Gtk::make_managed<ui::HoverRegion>(title_, AccessibleRole::link, [viewLink] {
    openLinkQuietly(viewLink);
  });
  mapTap->add(*overlay);
  frame->pack_start(*mapTap, false, false);

  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  texts->set_margin_start(12);
  texts->set_margin_end(12);
  texts->set_margin_top(10);
  texts->set_margin_bottom(10);
  auto* titleLine = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto* glyph = ui::makeColouredIcon(ui::glyph::cardAddress, 16, pin);
  glyph->set_valign(Gtk::ALIGN_START);
  titleLine->pack_start(*glyph, false, false);
  // The address may wrap to two lines before it is cut; the glyph is aligned to the top so that it
  // stays beside the first.
  titleLine->pack_start(*wrappingLabel(ui::makeColouredText(title_, 13.5, 600, p.text, false), 2), true, true);
  texts->pack_start(*titleLine, false, false);
  auto* status = ui::makeColouredText(status_, 12, 400, p.muted, true);
  status->set_xalign(0);
  texts->pack_start(*status, false, false);
  frame->pack_start(*texts, false, false);

  frame->pack_start(*hairline(Gtk::ORIENTATION_HORIZONTAL), false, false);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  buttons->set_homogeneous(false);
  auto* view = linkButton("Xem", ui::glyph::mapView, viewLink, p.accent);
  auto* directions = linkButton(core::translateText("Chỉ đường"), ui::glyph::mapDirections,
                                locationDirectionsLink(latitude, longitude), p.accent);
  // The halves are 140 and 139 px, which with the 1 px divider make up the card's 280. The row is
  // not homogeneous, as that would give the divider a third of the width.
  view->set_size_request(kCardWidth / 2, -1);
  directions->set_size_request(kCardWidth / 2 - 1, -1);
  buttons->pack_start(*view, true, true);
  buttons->pack_start(*hairline(Gtk::ORIENTATION_VERTICAL), false, false);
  buttons->pack_start(*directions, true, true);
  frame->pack_start(*buttons, false, false);
  return frame;
}

}  // namespace qv::cards
