// The emojis a user can react with, the chip that offers one in the reaction picker, and the
// toggle of the user's own reaction from a widget of the conversation.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "app/store/store_records.h"
#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_hover.h"

namespace Gtk {
class Label;
}

namespace qv::chat {

// The picker's emojis, in order (the heart carries the emoji presentation selector).
inline const std::array<std::string, 6> reactionEmojis{"\u2764\uFE0F", "👍", "😆", "😮", "😢", "😡"};

// Toggles the signed-in user's reaction with emoji on message through the account's chat
// actions; a message the server has not received yet is left alone.
void toggleReaction(Gtk::Widget& context, const store::MessageRow& message, const std::string& emoji);

// One emoji of the picker: 17 pt with 2 px around it, grown 1.35 times while hovered (over
// 120 ms); a tap runs the action.
class ReactionChoiceChip : public ui::HoverRegion {
 public:
  ReactionChoiceChip(const std::string& emoji, std::function<void()> onTap);
  double scale() const { return 1 + 0.35 * grow_.value(); }

 private:
  void applyScale();
  Gtk::Label* label_;
  ui::Animation grow_;
};

}  // namespace qv::chat
