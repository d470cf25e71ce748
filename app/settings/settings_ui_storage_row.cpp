/*
 * Builds the storage page's rows and buttons out of plain fields and callbacks. A StorageOptionRow
 * moves its fields into shared storage, and two layout functions read them there whenever the
 * width switch asks for a layout. A StorageChoiceButton takes its label from the choice that
 * matches its value and opens a fresh menu on a click; a picked item travels through an idle call
 * to pick, which hands the chosen value to the callback. The button never changes its own value or
 * label, so a new choice shows only once the caller builds a new button.
 */
#include "app/settings/settings_ui_storage_row.h"

#include <gtkmm/label.h>
#include <gtkmm/menuitem.h>

#include "app/core/core_desktop_numbers.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_settings_blocks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_width_switch.h"

namespace qv::settings {

namespace {

// The glyph has the full accent colour and its tile the same accent at 12 % opacity, so one colour
// sets both. The tile is held at the top so that it stays beside the title when the texts wrap
// over several lines.
Gtk::Widget* glyphTile(char32_t glyph, const ui::AppColor& accent) {
  auto* icon = ui::makeColouredIcon(glyph, 17, accent);
  icon->set_size_request(30, 30);
  icon->set_valign(Gtk::ALIGN_START);
  ui::applyCss(*icon, "* { background-color: " + accent.withOpacity(0.12).css() + "; border-radius: 8px; }");
  return icon;
}

// The detail widget is packed as it is, not copied, and a GTK widget can have only one parent.
// Both layouts therefore ask for this box through keep under the same name instead of calling here
// directly.
Gtk::Widget* textsOf(const StorageOptionFields& fields) {
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->set_valign(Gtk::ALIGN_CENTER);
  auto* title = ui::makeText(fields.title, 13.5, 400, "qv-fg-text");
  title->set_xalign(0);
  title->set_line_wrap(true);
  texts->pack_start(*title, false, false);
  if (fields.subtitle) {
    auto* subtitle = ui::makeText(*fields.subtitle, 12, 400, "qv-fg-muted");
    subtitle->set_xalign(0);
    subtitle->set_line_wrap(true);
    texts->pack_start(*subtitle, false, false);
  }
  if (fields.detail) texts->pack_start(*fields.detail, false, false);
  return texts;
}

}  // namespace

// title_ is copied in the initialiser list, before the body moves the fields away; the accessible
// name at the end has to come from title_, because fields.title has been moved from by then.
StorageOptionRow::StorageOptionRow(StorageOptionFields fields)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), title_(fields.title) {
  set_margin_start(14);
  set_margin_end(14);
  set_margin_top(10);
  set_margin_bottom(10);
  // The layout functions can run after this constructor has returned, and narrow holds its own
  // copy of wide. Shared ownership keeps the fields alive for each copy and lets them all refer to
  // the same detail and trailing widgets.
  auto shared = std::make_shared<StorageOptionFields>(std::move(fields));
  // The texts and the control move between the two layouts; the tile is made for each.
  auto wide = [shared](WidthSwitch& s) -> Gtk::Widget* {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    row->pack_start(*glyphTile(shared->glyph, shared->accent), false, false);
    row->pack_start(s.keep<Gtk::Widget>("texts", [shared] { return textsOf(*shared); }), true, true);
    if (shared->trailing) {
      Gtk::Widget& control = s.keep<Gtk::Widget>("control", [shared] { return shared->trailing; });
      // Both alignments are set again here because the same control may come back from the narrow
      // layout, which aligns it to the start.
      control.set_valign(Gtk::ALIGN_CENTER);
      control.set_halign(Gtk::ALIGN_END);
      row->pack_end(control, false, false);
    }
    return row;
  };
  auto narrow = [shared, wide](WidthSwitch& s) -> Gtk::Widget* {
    // A switch is small enough to stay at the right of the texts at any width, and a row without a
    // control has nothing to move below, so both cases reuse the wide layout.
    if (shared->trailingIsSwitch || !shared->trailing) return wide(s);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    row->pack_start(*glyphTile(shared->glyph, shared->accent), false, false);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    column->pack_start(s.keep<Gtk::Widget>("texts", [shared] { return textsOf(*shared); }), false, false);
    Gtk::Widget& control = s.keep<Gtk::Widget>("control", [shared] { return shared->trailing; });
    control.set_halign(Gtk::ALIGN_START);
    column->pack_start(control, false, false);
    row->pack_start(*column, true, true);
    return row;
  };
  auto* layout = Gtk::make_managed<WidthSwitch>(narrow);
  // The narrow layout is the base and the wide one takes over from the threshold: at 419 px a
  // button sits under the texts, at 420 px beside them.
  layout->from(kWideMinWidth, wide);
  pack_start(*layout, true, true);
  setAccessible(*this, title_, AccessibleRole::panel);
}

StorageChoiceButton::StorageChoiceButton(std::int64_t value, std::vector<Choice> choices,
                                         std::function<void(std::int64_t)> onSelected)
    : value_(value), choices_(std::move(choices)), onSelected_(std::move(onSelected)) {
  // The formatted size stands until a choice matches. With choices of 1, 2 and 5 GiB, a stored 3
  // GiB matches none and is shown as its own size, so the button still tells the value in force.
  std::string shown = core::formatByteSize(value_);
  for (const Choice& choice : choices_) {
    if (choice.value == value_) {
      shown = choice.label;
      break;
    }
  }
  set_relief(Gtk::RELIEF_NONE);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  auto* label = ui::makeText(shown, 13, 400, "qv-fg-text");
  content->pack_start(*label, false, false);
  content->pack_start(*ui::makeIcon(ui::glyph::chevronDown, 16, "qv-fg-muted"), false, false);
  add(*content);
  const ui::AppPalette& palette = ui::AppPalette::light();
  ui::applyCss(*this, "* { background-image: none; background-color: " + palette.accent.withOpacity(0.08).css() +
                          "; border: 1px solid " + palette.border.css() +
                          "; border-radius: 8px; padding: 4px 8px 4px 10px; min-height: 22px; }");
  setAccessible(*this, shown, AccessibleRole::pushButton);
  signal_clicked().connect([this] { onClick(); });
}

// Uses the same comparison as the check marks in onClick, so the two must change together. When
// the value matches no choice, no item is checked.
std::vector<std::pair<std::string, bool>> StorageChoiceButton::items() const {
  std::vector<std::pair<std::string, bool>> out;
  for (const Choice& choice : choices_) out.emplace_back(choice.label, choice.value == value_);
  return out;
}

// An index past the end or an empty callback is ignored. The callback comes last because it may
// lead to this button being destroyed, so no member may be touched after it. Picking the current
// choice again is reported like any other.
void StorageChoiceButton::pick(std::size_t index) {
  if (menu_) menu_->popdown();
  if (index < choices_.size() && onSelected_) onSelected_(choices_[index].value);
}

void StorageChoiceButton::onClick() {
  // A click while the menu is open closes it instead of opening a second one.
  if (menu_ && menu_->get_visible()) {
    menu_->popdown();
    return;
  }
  // Replacing the pointer destroys the menu of the previous opening, so at most one exists for
  // each button.
  menu_ = std::make_unique<Gtk::Menu>();
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    auto* item = Gtk::make_managed<Gtk::MenuItem>();
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* check = ui::makeIcon(ui::glyph::check, 16, "qv-fg-accent");
    check->set_size_request(16, 16);
    // The check is made transparent rather than left out, so it still takes its 16 px and the
    // labels line up.
    check->set_opacity(choices_[i].value == value_ ? 1 : 0);
    line->pack_start(*check, false, false);
    line->pack_start(*ui::makeText(choices_[i].label, 13, 400, "qv-fg-text"), false, false);
    item->add(*line);
    // The index is captured by value since the loop variable is gone when the item is activated.
    // mem_fun tracks the button, so the idle call does nothing if the button is destroyed before
    // it runs.
    item->signal_activate().connect([this, i] {
      // After the menu has closed: picking may rebuild the page and drop this button.
      Glib::signal_idle().connect_once(sigc::bind(sigc::mem_fun(*this, &StorageChoiceButton::pick), i));
    });
    menu_->append(*item);
  }
  menu_->attach_to_widget(*this);
  menu_->show_all();
  // The menu's top left corner is placed at the button's bottom left corner, so it opens downwards
  // with the left edges aligned.
  menu_->popup_at_widget(this, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
}

Gtk::Button* buildStorageActionButton(const std::string& label, std::function<void()> onPressed, bool destructive) {
  // The outlined button of every other settings page.
  auto* button = Gtk::make_managed<ui::SettingsButton>(label, std::move(onPressed), destructive);
  // Without this the button would stretch to the full height of a taller row.
  button->set_valign(Gtk::ALIGN_CENTER);
  return button;
}

}  // namespace qv::settings
