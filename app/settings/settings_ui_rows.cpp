/*
 * Builds the widgets that settings pages are put together from: rows with a tinted glyph at the
 * start and a control at the end, the card that stacks them, and a chip that picks one string from
 * a list. Both row classes just fill in the fields of ui::SettingsTile and report through the
 * callback they were given. The chip keeps its choices and callback, builds its menu when clicked,
 * and delivers the pick from an idle callback once the click is over.
 */
#include "app/settings/settings_ui_rows.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_settings_blocks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::settings {
namespace {

constexpr int kTileInset = 14;  // the settings tile's left margin
constexpr int kGlyphBoxSize = 34;
constexpr int kChoiceMenuHeight = 260;
constexpr const char* kNoTime = "--:--";

// The accent is taken from the palette handed to the painter, so a row without a tint follows that
// palette while a fixed tint ignores it.
ui::AppColor tintOf(const RowTint& tint, const ui::AppPalette& palette) { return tint.value_or(palette.accent); }

}  // namespace

Gtk::Widget* buildGlyphBox(char32_t glyph, RowTint tint, int size) {
  auto* box = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, [tint](const ui::AppPalette& p) {
    return ui::BoxDecoration{tintOf(tint, p).withOpacity(0.14), ui::status::clear, 0, 9};
  });
  box->set_size_request(size, size);
  box->set_valign(Gtk::ALIGN_CENTER);
  box->set_halign(Gtk::ALIGN_START);
  // The glyph takes about half the box: a size of 34 gives 34 * 0.53 = 18.02. Without a tint the
  // colour comes from a style class, the counterpart of the palette accent painted behind it.
  Gtk::Label* icon = tint ? ui::makeColouredIcon(glyph, size * 0.53, *tint) : ui::makeIcon(glyph, size * 0.53, "qv-fg-accent");
  icon->set_halign(Gtk::ALIGN_CENTER);
  icon->set_valign(Gtk::ALIGN_CENTER);
  box->content().pack_start(*icon, true, true);
  return box;
}

// Packs the rows in the order given. Each pointer is dereferenced, so none may be null; an empty
// list leaves the heading above a card without rows.
SettingsGroupCard::SettingsGroupCard(const std::string& title, std::vector<Gtk::Widget*> rows)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  // Small, medium weight and muted, unlike the larger headings of the other pages' cards.
  auto* heading = ui::makeText(title, 12.5, 500, "qv-fg-muted");
  heading->set_xalign(0);
  heading->set_margin_start(4);
  heading->set_margin_bottom(8);
  pack_start(*heading, false, false);
  auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, [](const ui::AppPalette& p) {
    return ui::BoxDecoration{p.surface, p.border, 1, 12};
  }, ui::Padding{1, 1, 1, 1});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) {
      auto* divider = ui::buildDivider();
      // 14 + 34 + 12 = 60 px, which puts the line's start past the glyph box. A change to the
      // glyph size or to the tile's spacing has to be carried over here.
      divider->set_margin_start(kTileInset + kGlyphBoxSize + 12);
      card->content().pack_start(*divider, false, false);
    }
    card->content().pack_start(*rows[i], false, false);
  }
  pack_start(*card, false, false);
  setAccessible(*this, title, AccessibleRole::section);
}

SettingsSwitchRow::SettingsSwitchRow(SettingsSwitchRowFields f)
    : ui::SettingsTile(ui::SettingsTileFields{
          .title = f.title,
          .subtitle = f.hint,
          .extra = f.extra,
          .trailing = Gtk::make_managed<ui::CompactSwitch>(f.value, f.onChanged, std::nullopt, f.title),
          .icon = std::nullopt,
          .searchKey = std::nullopt,
          .leading = buildGlyphBox(f.glyph, f.tint, kGlyphBoxSize),
      }) {}

SettingsActionRow::SettingsActionRow(SettingsActionRowFields f)
    : ui::SettingsTile(ui::SettingsTileFields{
          .title = f.title,
          .subtitle = f.hint,
          .trailing = Gtk::make_managed<ui::SettingsButton>(f.buttonLabel, f.action),
          .icon = std::nullopt,
          .searchKey = std::nullopt,
          .leading = buildGlyphBox(f.glyph, f.tint, kGlyphBoxSize),
      }) {}

// The base class is built before choices_ and onPick_, which works because its callback reads them
// no earlier than the first click. value is copied, not moved, into the base since the label below
// reads it again.
TimeChoiceChip::TimeChoiceChip(std::string value, std::vector<std::string> choices,
                               std::function<void(const std::string&)> onPick)
    : ui::HoverRegion(value.empty() ? kNoTime : value, AccessibleRole::comboBox, [this] { openMenu(); }),
      choices_(std::move(choices)),
      onPick_(std::move(onPick)) {
  set_halign(Gtk::ALIGN_START);
  auto* chip = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 6, [](const ui::AppPalette& p) {
    return ui::BoxDecoration{p.softFill, p.border, 1, 8};
  }, ui::Padding{10, 5, 8, 5});
  chip->content().pack_start(*ui::makeText(value.empty() ? kNoTime : value, 13, 600, "qv-fg-text"), false, false);
  chip->content().pack_start(*ui::makeIcon(ui::glyph::chevronDown, 14, "qv-fg-muted"), false, false);
  add(*chip);
}

void TimeChoiceChip::openMenu() {
  // A popover holds a single child, so the old one is dropped and the list goes into a fresh one
  // at each opening.
  menu_.drop();
  Gtk::Popover& menu = menu_.ensure(*this);
  menu.set_position(Gtk::POS_BOTTOM);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_size_request(110, kChoiceMenuHeight);
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  list->set_border_width(4);
  setAccessible(*list, accessibleName(*this), AccessibleRole::list);
  for (const std::string& choice : choices_) {
    // Each entry captures its own copy of the choice, so a pending pick does not depend on the
    // list or on choices_.
    auto* entry = Gtk::make_managed<ui::HoverRegion>(choice, AccessibleRole::menuItem, whileAlive(*this, [this, choice] {
      // After the click has been handled: the pick may rebuild the page and this chip with it.
      Glib::signal_idle().connect_once(whileAlive(*this, [this, choice] {
        // The menu closes before the callback runs, because after onPick_ the chip, and menu_ with
        // it, may no longer exist.
        if (Gtk::Popover* shown = menu_.get()) shown->popdown();
        if (onPick_) onPick_(choice);
      }));
    }));
    auto* label = ui::makeText(choice, 13, 500, "qv-fg-text");
    label->set_xalign(0);
    label->set_margin_start(10);
    label->set_margin_end(10);
    label->set_margin_top(6);
    label->set_margin_bottom(6);
    entry->add(*label);
    list->pack_start(*entry, false, false);
  }
  scroller->add(*list);
  menu.add(*scroller);
  // Children of a popover start hidden, so they are shown before it pops up.
  menu.show_all();
  menu.popup();
}

}  // namespace qv::settings
