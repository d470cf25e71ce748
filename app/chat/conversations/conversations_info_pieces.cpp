/*
 * Builds the small pieces of the info panel and the wallpaper picker, each view putting its whole
 * content together in its constructor. The clickable ones hand their label, role and action to the
 * hover region they derive from and then add a painted fill as its child. Link and action rows
 * share one helper for the hover tint, while the dot and the band draw themselves with Cairo. A
 * link row gets its texts from the link splitting and the date formatting.
 */
#include "app/chat/conversations/conversations_info_pieces.h"

#include <gtkmm/box.h>
#include <glib.h>

#include <cmath>

#include "app/core/core_calendar.h"
#include "app/core/core_desktop_open.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::chat {

std::string formatDayMonthYear(std::int64_t epochMs) {
  return core::dateText(core::TimeZone::local().dateOf(epochMs));
}

SharedLinkLines sharedLinkLines(const std::string& link) {
  std::string host;
  std::string path;
  // Parsing needs a scheme, so bare text such as "abc" gives null and takes the else branch. A
  // parsed link may still have no host, hence the null check; its path may be empty but is not
  // null.
  if (GUri* uri = g_uri_parse(link.c_str(), G_URI_FLAGS_NONE, nullptr)) {
    host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
    path = g_uri_get_path(uri);
    g_uri_unref(uri);
  } else {
    host = link;  // not an address: shown as it is
  }
  if (const auto at = host.find("www."); at != std::string::npos) host.erase(at, 4);
  // A lone "/" has size 1 and is dropped from the title, while "/a" has size 2 and follows the
  // host. Query and fragment appear in neither line.
  return {path.size() >= 2 ? host + path : host, host};
}

namespace {

constexpr int kQuickActionWidth = 84;

// The fill of a clickable row: the hover tint while the pointer is over it.
ui::FillBox* hoverFill(ui::HoverRegion& region, Gtk::Orientation orientation, double radius) {
  // The colour function asks the region for its hover state each time it runs, so the hover
  // callback only has to refresh the fill. The region is captured by reference, which holds
  // because the fill is added to it as a child.
  auto* fill = Gtk::make_managed<ui::FillBox>(orientation, radius, 120, [&region](const ui::AppPalette& p) {
    return region.hovered() ? p.softFill : ui::status::clear;
  });
  region.setOnHoverChanged([fill](bool) { fill->refresh(); });
  region.add(*fill);
  return fill;
}

}  // namespace

// The base is initialised before the member, so link is copied into the label and the click action
// first and moved into link_ last. The body must therefore read link_, as the parameter has been
// moved from.
SharedLinkRow::SharedLinkRow(std::string link, std::int64_t time)
    : ui::HoverRegion(link, AccessibleRole::link, [link] { core::openExternally(link, {}); }), link_(std::move(link)) {
  const SharedLinkLines lines = sharedLinkLines(link_);
  ui::FillBox* fill = hoverFill(*this, Gtk::ORIENTATION_HORIZONTAL, 8);
  // The badge, texts and date stand where a shared file's tile, texts and date do.
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_margin_start(4);
  row->set_margin_end(4);
  row->set_margin_top(6);
  row->set_margin_bottom(6);
  auto* badge = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 8, 0,
                                               [](const ui::AppPalette& p) { return p.softFill; });
  badge->set_size_request(38, 36);
  badge->set_valign(Gtk::ALIGN_CENTER);
  auto* glyph = ui::makeIcon(ui::glyph::link, 18, "qv-fg-accent");
  badge->set_center_widget(*glyph);
  row->pack_start(*badge, false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->set_valign(Gtk::ALIGN_CENTER);
  auto* title = ui::makeText(lines.title, 13, 500, "qv-fg-text", true);
  title->set_xalign(0);
  texts->pack_start(*title, false, false);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  auto* host = ui::makeText(lines.host, 11.5, 400, "qv-fg-muted", true);
  host->set_xalign(0);
  // The host takes the spare width, and the date keeps its own width at the end of the line.
  line->pack_start(*host, true, true);
  line->pack_end(*ui::makeText(formatDayMonthYear(time), 11.5, 400, "qv-fg-muted"), false, false);
  texts->pack_start(*line, false, false);
  row->pack_start(*texts, true, true);
  fill->pack_start(*row, true, true);
}

InfoQuickAction::InfoQuickAction(char32_t glyph, const std::string& label, std::function<void()> action, bool active)
    : ui::HoverRegion(label, AccessibleRole::pushButton, std::move(action)) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  column->set_size_request(kQuickActionWidth, -1);
  column->set_halign(Gtk::ALIGN_CENTER);
  // The radius of 19 is half the 38 px side, which makes the box a circle. The flag is captured by
  // value, so the button shows the state it was built with.
  circle_ = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 19, 150, [active](const ui::AppPalette& p) {
    return active ? p.accent.withOpacity(0.12) : p.softFill;
  });
  circle_->set_size_request(38, 38);
  circle_->set_halign(Gtk::ALIGN_CENTER);
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  circle_->set_center_widget(
      *ui::makeColouredIcon(glyph, 18, active ? palette.accent : palette.text.withOpacity(0.75)));
  column->pack_start(*circle_, false, false);
  auto* caption = ui::makeText(label, 11.5, 400, "qv-fg-muted");
  // One line: the row gives each action the width its caption needs, the rest shared alike.
  caption->set_justify(Gtk::JUSTIFY_CENTER);
  caption->set_ellipsize(Pango::ELLIPSIZE_END);
  column->pack_start(*caption, false, false);
  add(*column);
}

InfoActionRow::InfoActionRow(char32_t glyph, const std::string& label, std::function<void()> action, bool danger)
    : ui::HoverRegion(label, AccessibleRole::pushButton, std::move(action)), danger_(danger) {
  ui::FillBox* fill = hoverFill(*this, Gtk::ORIENTATION_HORIZONTAL, 8);
  if (danger) {
    // Standing on its own, the row's glyph lines up with the section titles 16 px in.
    fill->set_margin_start(4);
    fill->set_margin_end(4);
  }
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  // In a danger row these 12 px and the fill's 4 px add up to the 16 px of the section titles.
  row->set_margin_start(12);
  row->set_margin_end(12);
  row->set_margin_top(10);
  row->set_margin_bottom(10);
  if (danger) {
    row->pack_start(*ui::makeColouredIcon(glyph, 18, ui::notice::redText), false, false);
    row->pack_start(*ui::makeColouredText(label, 13.5, 500, ui::notice::redText), true, true);
  } else {
    row->pack_start(*ui::makeIcon(glyph, 18, "qv-fg-muted"), false, false);
    row->pack_start(*ui::makeText(label, 13.5, 400, "qv-fg-text", true), true, true);
    row->pack_end(*ui::makeIcon(ui::glyph::chevronRight, 16, "qv-fg-muted"), false, false);
  }
  fill->pack_start(*row, true, true);
}

PresenceDot::PresenceDot(double diameter) : diameter_(diameter) {
  // Size requests are whole pixels, so the side is rounded up to keep the circle from being cut: a
  // diameter of 9.5 asks for 10.
  const int side = static_cast<int>(std::ceil(diameter));
  set_size_request(side, side);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
}

bool PresenceDot::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  // The centre comes from the diameter and not from the allocated size. Centre alignment in the
  // constructor keeps the widget from being stretched, so the two agree to within the rounding.
  ui::setSource(cr, ui::status::online);
  cr->arc(diameter_ / 2, diameter_ / 2, diameter_ / 2, 0, 2 * M_PI);
  cr->fill();
  return true;
}

InfoSectionBand::InfoSectionBand() {
  set_size_request(-1, 6);
  set_hexpand(true);
}

bool InfoSectionBand::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  // The palette is looked up at each draw, so nothing about the colour is stored.
  ui::setSource(cr, ui::AppPalette::of(*this).border.withOpacity(0.5));
  cr->paint();
  return true;
}

WallpaperSectionCaption::WallpaperSectionCaption(const std::string& text) : Gtk::Label(text) {
  ui::setFont(*this, 12.5, 500);
  ui::setColourClass(*this, "qv-fg-muted");
  set_xalign(0);
  set_margin_bottom(8);
}

}  // namespace qv::chat
