/*
 * Builds the composer's tappable controls on a shared hover region that receives the tap callback
 * and the tooltip. The tool button's tint comes from a callback that reads its active flag, so a
 * state change sets the flag and then refreshes the box. The emoji button creates its menu on the
 * first tap, and the menu's show and hide signals redraw the glyph.
 */
#include "app/chat/messages/messages_composer_controls.h"

#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_emoji_picker.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_keyed.h"

namespace qv::chat {

using ui::translateText;

namespace {

Gtk::Label* toolGlyph(char32_t glyph, bool active) {
  return ui::makeIcon(glyph, 19, active ? "qv-fg-accent" : "qv-fg-muted");
}

}  // namespace

ComposerToolButton::ComposerToolButton(char32_t glyph, const std::string& tooltip, std::function<void()> onTap,
                                       bool active)
    : ui::HoverRegion(tooltip, AccessibleRole::pushButton, std::move(onTap)), active_(active) {
  box_ = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 8, 0, [this](const ui::AppPalette& p) {
    return p.accent.withOpacity(active_ ? 0.10 : 0);
  });
  box_->set_size_request(32, 34);
  icon_ = toolGlyph(glyph, active);
  icon_->set_halign(Gtk::ALIGN_CENTER);
  box_->pack_start(*icon_, true, true);
  add(*box_);
  set_tooltip_text(tooltip);
  set_valign(Gtk::ALIGN_CENTER);
}

// The flag is set before the refresh because the box's fill callback reads it to choose 0.10 or 0
// opacity.
void ComposerToolButton::setActive(bool active) {
  active_ = active;
  ui::setColourClass(*icon_, active ? "qv-fg-accent" : "qv-fg-muted");
  box_->refresh();
}

RoundSendButton::RoundSendButton(Gtk::Widget* child, Fill fill, std::function<void()> onTap,
                                 const std::string& tooltip)
    : ui::HoverRegion(tooltip, AccessibleRole::pushButton, std::move(onTap)) {
  // A radius of 19 is half of the 38 px side, which makes the box a circle.
  auto* circle = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 19, 200, std::move(fill));
  circle->set_size_request(38, 38);
  child->set_halign(Gtk::ALIGN_CENTER);
  child->set_valign(Gtk::ALIGN_CENTER);
  circle->pack_start(*child, true, true);
  add(*circle);
  set_tooltip_text(tooltip);
  // Bottom alignment keeps the button at the lower edge when its row grows taller.
  set_valign(Gtk::ALIGN_END);
}

EmojiMenuButton::EmojiMenuButton(std::function<void(const std::string&)> onPick)
    : ui::HoverRegion(translateText("Biểu tượng cảm xúc"), AccessibleRole::pushButton, [this] { toggle(); }),
      onPick_(std::move(onPick)) {
  set_tooltip_text(translateText("Biểu tượng cảm xúc"));
  set_valign(Gtk::ALIGN_CENTER);
  showGlyph();
}

EmojiMenuButton::~EmojiMenuButton() = default;

// The menu pointer is null until the first tap, so the constructor's own glyph is drawn muted.
bool EmojiMenuButton::menuOpen() const { return menu_.get() && menu_.get()->get_visible(); }

void EmojiMenuButton::showGlyph() {
  destroyChildren(*this);
  auto* box = Gtk::make_managed<Gtk::Box>();
  box->set_size_request(32, 34);
  auto* icon = toolGlyph(ui::glyph::toolkitEmoji, menuOpen());
  box->pack_start(*icon, true, true);
  add(*box);
  // New GTK 3 widgets start hidden, so a glyph replaced on a visible button must be shown
  // explicitly.
  box->show_all();
}

void EmojiMenuButton::toggle() {
  if (menuOpen()) {
    menu_.get()->popdown();
    return;
  }
  // Read before ensure() creates the menu; otherwise the picker and signal handlers would never be
  // set up.
  const bool fresh = menu_.get() == nullptr;
  Gtk::Popover& menu = menu_.ensure(*this);
  if (fresh) {
    menu.set_position(Gtk::POS_TOP);
    // Keeps 8 px between the menu and its button.
    menu.set_margin_bottom(8);
    auto* picker = Gtk::make_managed<ui::EmojiPicker>([this](const std::string& emoji) {
      if (onPick_) onPick_(emoji);
    });
    menu.add(*picker);
    // The signals also catch closings that bypass toggle(), such as a click outside.
    menu.signal_hide().connect([this] { showGlyph(); });
    menu.signal_show().connect([this] { showGlyph(); });
  }
  menu.show_all();
  menu.popup();
}

}  // namespace qv::chat
