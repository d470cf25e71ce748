/*
 * Sends a reaction toggle to the account's chat actions and draws the picker's growing emoji chip.
 * Hovering drives an animation between 0 and 1, and each step sets the label's font size from
 * scale().
 */
#include "app/chat/messages/messages_reactions.h"

#include <gtkmm/label.h>

#include "app/session/session_chat_actions.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

namespace {
constexpr double kChipPt = 17;
constexpr double kPxPerPt = 96.0 / 72.0;
}  // namespace

void toggleReaction(Gtk::Widget& context, const store::MessageRow& message, const std::string& emoji) {
  if (!message.serverId || message.serverId->empty()) return;
  Scope* scope = scopeAround(context);
  if (!scope || scope->disposed()) return;
  // A plain read, without watching: the actions are needed for this one call.
  const auto actions = scope->read(session::chatActionsProvider);
  if (actions) actions->toggleReaction(*message.serverId, emoji);
}

ReactionChoiceChip::ReactionChoiceChip(const std::string& emoji, std::function<void()> onTap)
    : ui::HoverRegion(emoji, AccessibleRole::pushButton, std::move(onTap)),
      label_(ui::makeText(emoji, kChipPt * kPxPerPt)),
      grow_(*this, [this] { applyScale(); }) {
  // Room for the grown emoji, so hovering never moves its neighbours.
  const int side = static_cast<int>(kChipPt * kPxPerPt * 1.35 + 4);
  set_size_request(side, side);
  label_->set_margin_start(2);
  label_->set_margin_end(2);
  label_->set_margin_top(2);
  label_->set_margin_bottom(2);
  add(*label_);
  setOnHoverChanged([this](bool on) { grow_.animateTo(on ? 1 : 0, 120, ui::Curve::easeOut()); });
}

void ReactionChoiceChip::applyScale() { ui::setFont(*label_, kChipPt * kPxPerPt * scale()); }

}  // namespace qv::chat
