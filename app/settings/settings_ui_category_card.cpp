/*
 * Draws one collapsible card for a group of notification types and turns its switches into edited
 * preferences. The constructor lays out the fixed parts once; update() stores the types,
 * preferences and save callback and calls fill(), which renews the subtitle, the switches and the
 * rows. toggleExpanded() goes through fill() as well. A switch leaves prefs_ alone and passes the
 * result of withTypesEnabled to save_, so the count changes only when the owner calls update()
 * with new preferences.
 */
#include "app/settings/settings_ui_category_card.h"

#include <algorithm>
#include <cmath>

#include "app/settings/settings_notification_types.h"
#include "app/settings/settings_ui_group_style.h"
#include "app/settings/settings_ui_rows.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"

namespace qv::settings {
namespace {

constexpr std::int64_t kTurnMs = 150;
constexpr int kChevronSize = 22;

// The preferences list what is off, so a code they do not mention, such as a type new on the
// server, counts as received.
bool isDisabled(const NotificationPrefs& prefs, const std::string& code) {
  return std::find(prefs.disabledTypes.begin(), prefs.disabledTypes.end(), code) != prefs.disabledTypes.end();
}

}  // namespace

// Each step of the animation asks for a redraw, and on_draw reads the value reached by then.
TurningChevron::TurningChevron() : turn_(*this, [this] { queue_draw(); }) {
  set_size_request(kChevronSize, kChevronSize);
  set_valign(Gtk::ALIGN_CENTER);
}

void TurningChevron::setTurned(bool turned) { turn_.animateTo(turned ? 1 : 0, kTurnMs, ui::Curve::easeOut()); }

bool TurningChevron::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  // The origin moves to the centre before the rotation; the other way round, the glyph would swing
  // about the corner of the widget.
  cr->translate(w / 2, h / 2);
  // A value of 0 leaves the chevron pointing down, 0.5 is a quarter turn and 1 is half a turn,
  // pointing up.
  cr->rotate(M_PI * turn_.value());
  ui::drawCentredIcon(*this, cr, ui::glyph::chevronDown, 0, 0, 18, ui::mutedTextColor(*this));
  return true;
}

std::string categorySubtitle(int onCount, int length) {
  // An empty group has 0 of 0 and so takes this branch too. With 2 of 5 the text below reads "Nhận
  // 2 / 5 loại" before translation.
  if (onCount == length) return "Nhận tất cả · " + std::to_string(length) + " loại";
  return ui::translateText("Nhận {onCount} / {length} loại",
                           {{"onCount", std::to_string(onCount)}, {"length", std::to_string(length)}});
}

// The parameter is moved from here, so the body must use groupName_ and not groupName.
CategoryGroupCard::CategoryGroupCard(std::string groupName, std::vector<Json> types, NotificationPrefs prefs, Save save)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), groupName_(std::move(groupName)) {
  auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, [](const ui::AppPalette& p) {
    return ui::BoxDecoration{p.surface, p.border, 1, 12};
  }, ui::Padding{1, 1, 1, 1});
  pack_start(*card, false, false);

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  header->set_margin_start(14);
  header->set_margin_end(12);
  header->set_margin_top(11);
  header->set_margin_bottom(11);
  // Wraps the glyph, the texts and the chevron but not the switch, so that using the group switch
  // does not open or close the card.
  auto* tap = Gtk::make_managed<ui::HoverRegion>(groupName_, AccessibleRole::toggleButton, [this] { toggleExpanded(); });
  auto* opener = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  const NotificationGroupStyle style = notificationGroupStyle(groupName_);
  opener->pack_start(*buildGlyphBox(style.glyph, style.colour), false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->set_valign(Gtk::ALIGN_CENTER);
  // Regular like every other row title on the page.
  auto* title = ui::makeText(groupName_, 14, 400, "qv-fg-text", true);
  title->set_xalign(0);
  texts->pack_start(*title, false, false);
  subtitle_ = ui::makeText("", 12.5, 400, "qv-fg-muted", true);
  subtitle_->set_xalign(0);
  texts->pack_start(*subtitle_, false, false);
  opener->pack_start(*texts, true, true);
  opener->pack_start(chevron_, false, false);
  tap->add(*opener);
  header->pack_start(*tap, true, true);
  // A fixed place in the header: fill() replaces the switch inside it, while the margin and
  // position stay.
  switchSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  switchSlot_->set_margin_start(14);
  switchSlot_->set_valign(Gtk::ALIGN_CENTER);
  header->pack_start(*switchSlot_, false, false);
  card->content().pack_start(*header, false, false);

  typeRows_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // Keeps a show_all() on the page from revealing the rows of a closed card; fill() alone sets
  // their visibility.
  typeRows_->set_no_show_all(true);
  card->content().pack_start(*typeRows_, false, false);
  setAccessible(*this, groupName_, AccessibleRole::section);
  // Has to come last, because fill() uses subtitle_, switchSlot_ and typeRows_, which are null
  // until created above.
  update(std::move(types), std::move(prefs), std::move(save));
}

void CategoryGroupCard::update(std::vector<Json> types, NotificationPrefs prefs, Save save) {
  types_ = std::move(types);
  prefs_ = std::move(prefs);
  save_ = std::move(save);
  fill();
}

std::vector<std::string> CategoryGroupCard::codes() const {
  std::vector<std::string> codes;
  // A type without a code adds an empty string, so the list is as long as types_ and its size can
  // serve as the total.
  for (const Json& type : types_) codes.push_back(typeField(type, "code"));
  return codes;
}

void CategoryGroupCard::toggleExpanded() {
  expanded_ = !expanded_;
  chevron_.setTurned(expanded_);
  fill();
}

void CategoryGroupCard::fill() {
  const std::vector<std::string> all = codes();
  const int onCount = static_cast<int>(std::count_if(all.begin(), all.end(), [&](const auto& c) { return !isDisabled(prefs_, c); }));
  subtitle_->set_text(categorySubtitle(onCount, static_cast<int>(all.size())));

  destroyChildren(*switchSlot_);
  // On as soon as one type is on. With 2 of 5 received it shows on, and switching it off disables
  // the remaining two; switching it on from 0 enables all five. The codes are captured by value,
  // as the local list ends with this call.
  switchSlot_->pack_start(*Gtk::make_managed<ui::CompactSwitch>(
                              onCount > 0, [this, all](bool on) { save_(withTypesEnabled(prefs_, all, on)); },
                              std::nullopt, groupName_),
                          false, false);
  switchSlot_->show_all();

  destroyChildren(*typeRows_);
  typeRows_->set_visible(expanded_);
  // The subtitle and the group switch are renewed before this point because a closed card shows
  // them too. A closed card holds no type rows.
  if (!expanded_) return;
  for (const Json& type : types_) {
    const std::string code = typeField(type, "code");
    const std::string name = typeField(type, "name");
    typeRows_->pack_start(*ui::buildDivider(), false, false);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    row->set_margin_start(60);
    row->set_margin_end(12);
    row->set_margin_top(9);
    row->set_margin_bottom(9);
    // The code is the server's internal key: a named type shows only its name and keeps the code as
    // a tooltip for support; a type without a name is known by its code alone.
    const std::string shown = name.empty() ? code : name;
    auto* label = ui::makeText(shown, 13.5, 400, "qv-fg-text", true);
    label->set_xalign(0);
    label->set_valign(Gtk::ALIGN_CENTER);
    if (!name.empty() && !code.empty()) row->set_tooltip_text(code);
    row->pack_start(*label, true, true);
    // The code is copied for the handler, while prefs_ is read through this at the click, so the
    // edit starts from the preferences last handed to update().
    row->pack_start(*Gtk::make_managed<ui::CompactSwitch>(
                        !isDisabled(prefs_, code), [this, code](bool on) { save_(withTypesEnabled(prefs_, {code}, on)); },
                        std::nullopt, shown),
                    false, false);
    setAccessible(*row, shown, AccessibleRole::listItem);
    typeRows_->pack_start(*row, false, false);
  }
  // show_all() passes over a box that is not shown with its parent.
  for (Gtk::Widget* child : typeRows_->get_children()) child->show_all();
}

}  // namespace qv::settings
