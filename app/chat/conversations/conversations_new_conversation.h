// Starting a conversation from the list header: "Trò chuyện mới" and "Tạo nhóm" open the people
// picker; one person without a group name opens the direct conversation, anything else creates a
// group. The worker makes and stores the conversation and answers its id, which is then opened.
#pragma once

#include <gtkmm/widget.h>

#include <string>
#include <vector>

#include "app/chat/conversations/conversations_member_candidates.h"
#include "app/server/server_outcome.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::chat {

// The worker's create_direct_conversation; done gets the conversation id (a JSON text).
void requestDirectConversation(Scope& scope, const std::string& userId, server::OutcomeCallback done);
// The worker's create_conversation of a group; done gets the new conversation's id.
void requestCreateGroup(Scope& scope, const std::string& name, const std::vector<std::string>& participantIds,
                        server::OutcomeCallback done);

// Runs the picker in mode and turns its result into one of the two requests; a failure shows as
// a message bar, a new id opens its conversation.
void startNewConversation(Gtk::Widget& context, PickerMode mode);

// The header's "Tạo nhóm" and "Trò chuyện mới" actions, in that order.
struct NewConversationAction {
  char32_t glyph;
  std::string name;  // translated
  PickerMode mode;
};
std::vector<NewConversationAction> newConversationActions();
// The icon button of one of them.
Gtk::Widget* buildNewConversationButton(const NewConversationAction& action);

}  // namespace qv::chat
