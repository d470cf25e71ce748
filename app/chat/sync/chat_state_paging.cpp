/*
 * Grows a conversation's message page on request, with one fetch at a time. The loading flag is
 * set before the fetch starts and cleared by its answer.
 */
#include "app/chat/sync/chat_state_paging.h"

#include "app/session/session_chat_actions.h"
#include "app/session/session_holders.h"

namespace qv::chat {

void MessagePaging::loadOlder(std::int64_t beforeSeq) {
  const MessagePagingState& now = state();
  if (now.loading || now.exhausted || !actions_) return;
  set(now.copyWith(true));
  // The answer may come after this object is gone. alive_ is destroyed with it, so a failed lock
  // means that this must not be touched.
  std::weak_ptr<bool> alive = alive_;
  actions_->fetchOlder(conversationId_, beforeSeq,
                       [this, alive](std::optional<session::ChatActions::OlderPage> page, std::string) {
                         if (!alive.lock()) return;
                         // Read afresh, since the state may have changed during the fetch. When
                         // the page grows, a limit of 50 becomes 100; otherwise it stays and only
                         // the flags change.
                         const MessagePagingState& current = state();
                         if (!page) return set(current.copyWith(false));
                         set(current.copyWith(false, page->grow ? current.limit + kMessagePageSize : current.limit,
                                              page->exhausted));
                       });
}

const HolderFamily<std::shared_ptr<MessagePaging>> messageListProvider{
    "messageListProvider", [](Ref& ref, const std::string& conversationId) {
      std::shared_ptr<const session::ChatActions> actions = ref.watch(session::chatActionsProvider);
      actions->catchUpConversation(conversationId);
      return std::make_shared<MessagePaging>(conversationId, actions);
    }};

}  // namespace qv::chat
