#include "app/chat/conversations/conversations_row_updates.h"

#include "app/chat/sync/chat_state_list.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::chat {

void updateConversationRows(VirtualList& list, const std::vector<store::ConversationRow>& before,
                            const std::vector<store::ConversationRow>& after) {
  if (conversationIdsOf(before) != conversationIdsOf(after)) {
    list.reset(after.size());
    return;
  }
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (!(before[i] == after[i])) list.notifyChanged(i, 1);
  }
}

}  // namespace qv::chat
