/*
 * Builds the button's look once, in the constructor, and a new menu at each click. Choosing an
 * entry only calls onChanged_ with that entry's value: value_, the label shown and the highlight
 * stay as they were constructed.
 */
#include "app/ui_kit/ui_kit_filter_dropdown.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/menuitem.h>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::ui {

namespace {
constexpr int kMenuMaxWidth = 320;
constexpr int kMenuMaxHeight = 440;
}  // namespace

FilterDropdown::FilterDropdown(std::string value, std::vector<DropdownOption> options,
                               std::function<void(const std::string&)> onChanged, std::optional<char32_t> glyph,
                               int maxWidth)
    : value_(std::move(value)), options_(std::move(options)), onChanged_(std::move(onChanged)) {
  // A value that no option has shows the first option's label; no options at all show an empty
  // one.
  std::string shown = options_.empty() ? std::string() : options_.front().second;
  for (const auto& [v, label] : options_) {
    if (v == value_) shown = label;
  }
  // The first option counts as the unset choice. With options "all" and "new", the value "new" is
  // highlighted, while "all" and an empty value are not.
  const bool highlighted = !value_.empty() && !options_.empty() && value_ != options_.front().first;
  const std::string colour = highlighted ? "qv-fg-accent" : "qv-fg-text";
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  if (glyph) row->pack_start(*makeIcon(*glyph, 16, highlighted ? "qv-fg-accent" : "qv-fg-muted"), Gtk::PACK_SHRINK);
  auto* label = makeText(shown, 13, highlighted ? 600 : 500, colour, true);
  // Turns pixels into characters at 8 px each, with at least 4: 160 gives 20, and 20 gives 4. A
  // maxWidth of 0 sets no limit.
  if (maxWidth > 0) label->set_max_width_chars(std::max(4, maxWidth / 8));
  row->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
  row->pack_start(*makeIcon(glyph::chevronDown, 15, "qv-fg-muted"), Gtk::PACK_SHRINK);
  add(*row);
  if (highlighted) get_style_context()->add_class("qv-selected");
  setAccessible(*this, shown, AccessibleRole::pushButton);
}

FilterDropdown::~FilterDropdown() = default;

void FilterDropdown::on_clicked() {
  // Replaces the menu of the last click. The member keeps the new one alive after this handler
  // returns, for as long as it is open.
  menu_ = std::make_unique<Gtk::Menu>();
  menu_->set_size_request(-1, -1);
  for (const auto& [value, label] : options_) {
    auto* item = Gtk::make_managed<Gtk::MenuItem>();
    item->get_style_context()->add_class("qv-menu-entry");
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    row->set_size_request(150, 34);
    auto* check = makeIcon(glyph::check, 15, "qv-fg-accent");
    // Kept in place, unseen, so every label starts at the same x.
    if (value != value_) check->set_opacity(0);
    row->pack_start(*check, Gtk::PACK_SHRINK);
    auto* text = makeText(label, 13, value == value_ ? 600 : 400, "qv-fg-menu-text", true);
    text->set_xalign(0);
    row->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
    item->add(*row);
    setAccessible(*item, label);
    // The callback holds its own copy of the value and is tied to this button's lifetime, as it
    // reads onChanged_ through this.
    item->signal_activate().connect(whileAlive(*this, [this, value = value] {
      if (onChanged_) onChanged_(value);
    }));
    menu_->append(*item);
  }
  // Shown before it is measured, since GTK leaves hidden children out of a container's size.
  menu_->show_all();
  int width = 0, height = 0;
  menu_->get_preferred_width(width, width);
  menu_->get_preferred_height(height, height);
  if (width > kMenuMaxWidth || height > kMenuMaxHeight) {
    menu_->set_size_request(std::min(width, kMenuMaxWidth), std::min(height, kMenuMaxHeight));
  }
  menu_->attach_to_widget(*this);
  // The menu's top left corner meets the button's bottom left one. Without an event given, GTK
  // uses the current one.
  menu_->popup_at_widget(this, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
}

}  // namespace qv::ui
