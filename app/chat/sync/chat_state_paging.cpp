#include "app/chat/sync/chat_state_paging.h"

#include "app/session/session_chat_actions.h"
#include "app/session/session_holders.h"

namespace qv::chat {

const HolderFamily<std::shared_ptr<MessagePaging>> messageListProvider{
    "messageListProvider", [](Ref& ref, const std::string& conversationId) {
      ref.watch(session::chatActionsProvider)->catchUpConversation(conversationId);
      return std::make_shared<MessagePaging>();
    }};

}  // namespace qv::chat
