// The composer's small controls: the tool row's icon button, the round send button and the emoji
// button with its menu.
#pragma once

#include <gtkmm/popover.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_attached_popover.h"

namespace qv::chat {

// A 32 x 34 box with rounded corners around a 19 px glyph: accent on an accent tint when active,
// muted without a tint otherwise. tooltip is already translated.
class ComposerToolButton : public ui::HoverRegion {
 public:
  ComposerToolButton(char32_t glyph, const std::string& tooltip, std::function<void()> onTap, bool active = false);
  bool active() const { return active_; }
  void setActive(bool active);
  ui::FillBox& box() const { return *box_; }

 private:
  bool active_;
  ui::FillBox* box_;
  Gtk::Widget* icon_;
};

// A 38 px circle filled with a colour (changes run over 200 ms) with child centred in it.
class RoundSendButton : public ui::HoverRegion {
 public:
  using Fill = std::function<ui::AppColor(const ui::AppPalette&)>;
  RoundSendButton(Gtk::Widget* child, Fill fill, std::function<void()> onTap, const std::string& tooltip);
};

// The smiley button; its menu holds the emoji picker and stays open while emoji are chosen.
class EmojiMenuButton : public ui::HoverRegion {
 public:
  explicit EmojiMenuButton(std::function<void(const std::string& emoji)> onPick);
  ~EmojiMenuButton() override;
  bool menuOpen() const;
  Gtk::Popover* menu() const { return menu_.get(); }

 private:
  void toggle();
  void showGlyph();

  std::function<void(const std::string&)> onPick_;
  AttachedPopover menu_;
};

}  // namespace qv::chat
