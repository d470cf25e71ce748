/*
 * Shows one category of emoji at a time in a grid under a row of tabs, and passes the text of a
 * clicked cell to the callback. The selected index is the shared state: the tab fills read it
 * whenever they work out their colour, and the grid is rebuilt from it. A change of category must
 * therefore store the index first, then refresh the tabs and refill the grid.
 */
#include "app/ui_kit/ui_kit_emoji_picker.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_keyed.h"

namespace qv::ui {
namespace {

constexpr int kColumns = 8;
// The colour emoji font that scripts/setup installs; Pango falls back when it is missing.
constexpr const char* kEmojiFontFamily = "Noto Color Emoji";

}  // namespace

const std::vector<EmojiCategory>& emojiCategories() {
  // Built on the first call and kept for the whole run, so references to it and its entries stay
  // valid. The names are stored untranslated and pass through translateText when the tabs are
  // built.
  static const std::vector<EmojiCategory> categories{
      {"Mặt cười", glyph::toolkitEmoji,
       {"😀", "😁", "😂", "🤣", "😊", "😍", "😘", "😎", "🤩", "🥰", "😉", "🙂", "🤗", "🤔", "😐", "😴", "😅", "😆",
        "😋", "😜", "🤪", "😇", "🥳", "😏", "😢", "😭", "😤", "😡", "😱", "😳", "🥺", "😬", "🙄", "😮", "🤯", "🤐"}},
      {"Cử chỉ", glyph::gestures,
       {"👍", "👎", "👌", "\u270C\uFE0F", "🤞", "🤝", "👏", "🙌", "🙏", "💪", "👋", "🤙", "\u261D\uFE0F", "👉",
        "👈", "👆", "👇", "\u270D\uFE0F", "🫶", "🤟", "✋", "\U0001F590\uFE0F", "👊", "🤛"}},
      {"Biểu tượng", glyph::symbols,
       {"\u2764\uFE0F", "🧡", "💛", "💚", "💙", "💜", "🖤", "🤍", "💯", "✅", "❌", "\u26A0\uFE0F",
        "🔥",           "⭐", "✨", "🎉", "🎊", "🎁", "🏆", "🥇", "💡", "📌", "📎", "📅",
        "⏰",           "📞", "💬", "📢", "🚀", "💰", "📈", "📉", "🛒", "🚚", "☕", "🌿"}},
  };
  return categories;
}

EmojiPicker::EmojiPicker(Pick onPick) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), onPick_(std::move(onPick)) {
  set_size_request(330, 300);
  auto* tabs = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  tabs->set_homogeneous(true);
  tabs->set_margin_start(8);
  tabs->set_margin_top(8);
  tabs->set_margin_end(8);
  tabs->set_margin_bottom(4);
  setAccessibleRole(*tabs, AccessibleRole::pageTabList);
  const auto& categories = emojiCategories();
  for (std::size_t i = 0; i < categories.size(); ++i) {
    const int index = static_cast<int>(i);
    const std::string name = translateText(categories[i].name);
    auto* region = Gtk::make_managed<HoverRegion>(name, AccessibleRole::pageTab, [this, index] { selectCategory(index); });
    // The colour function looks at selected_ each time it runs, so a later change of category
    // needs a refresh and not a new function.
    auto* fill = Gtk::make_managed<FillBox>(Gtk::ORIENTATION_HORIZONTAL, 8, 120, [this, index](const AppPalette& p) {
      return p.accent.withOpacity(index == selected_ ? 0.12 : 0);
    });
    fill->set_size_request(-1, 32);
    auto* glyph = makeIcon(categories[i].glyph, 17, index == selected_ ? "qv-fg-accent" : "qv-fg-muted");
    fill->pack_start(*glyph, true, true);
    region->add(*fill);
    region->set_margin_start(2);
    region->set_margin_end(2);
    region->set_tooltip_text(name);
    tabs->pack_start(*region, true, true);
    // Tabs are stored in category order, so one index serves tabs_, emojiCategories() and
    // selected_ alike.
    tabs_.push_back({region, fill, glyph});
  }
  pack_start(*tabs, false, false);

  grid_ = Gtk::make_managed<Gtk::Grid>();
  grid_->set_column_homogeneous(true);
  grid_->set_margin_start(6);
  grid_->set_margin_top(6);
  grid_->set_margin_end(6);
  grid_->set_margin_bottom(6);
  grid_->set_valign(Gtk::ALIGN_START);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*grid_);
  pack_start(*scroller, true, true);
  // Needs grid_ to exist, and fills it for the category selected at the start.
  showGrid();
}

// Choosing the current category again, or an index outside the tabs, does nothing, so the grid is
// not rebuilt needlessly.
void EmojiPicker::selectCategory(int index) {
  if (index == selected_ || index < 0 || index >= static_cast<int>(tabs_.size())) return;
  selected_ = index;
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    tabs_[i].fill->refresh();
    // Unlike the fill, the icon's colour is a fixed class, so it has to be set on every tab,
    // including the one that loses the selection.
    setColourClass(*tabs_[i].glyph, static_cast<int>(i) == selected_ ? "qv-fg-accent" : "qv-fg-muted");
  }
  showGrid();
}

// Replaces the whole grid: the old cells are destroyed before the new ones are attached from row
// 0.
void EmojiPicker::showGrid() {
  destroyChildren(*grid_);
  const auto& emoji = emojiCategories()[static_cast<std::size_t>(selected_)].emoji;
  for (std::size_t i = 0; i < emoji.size(); ++i) {
    const std::string text = emoji[i];
    // The handler keeps its own copy of the text, and an empty pick callback makes the click do
    // nothing.
    auto* cell = Gtk::make_managed<HoverRegion>(text, AccessibleRole::pushButton, [this, text] {
      if (onPick_) onPick_(text);
    });
    auto* fill = Gtk::make_managed<FillBox>(Gtk::ORIENTATION_HORIZONTAL, 8, 120, [cell](const AppPalette& p) {
      return cell->hovered() ? p.softFill : p.softFill.withOpacity(0);
    });
    cell->setOnHoverChanged([fill](bool) { fill->refresh(); });
    fill->set_size_request(-1, 38);
    auto* label = makeText(text, 22);
    setFont(*label, 22, 400, kEmojiFontFamily);
    fill->pack_start(*label, true, true);
    cell->add(*fill);
    // Cells fill row by row: with 8 columns, item 10 goes to column 2 of row 1.
    grid_->attach(*cell, static_cast<int>(i % kColumns), static_cast<int>(i / kColumns));
  }
  // New GTK widgets start hidden, so cells added after the panel is on screen would not appear
  // without this.
  grid_->show_all();
}

}  // namespace qv::ui
