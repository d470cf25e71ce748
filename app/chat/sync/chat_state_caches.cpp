/*
 * Keeps message lists and attachments in two separately bounded maps, so a conversation may still
 * have one after the other was dropped.
 */
#include "app/chat/sync/chat_state_caches.h"

namespace qv::chat {
namespace {

template <class V>
std::vector<std::string> keysOf(const InsertionOrderedMap<V>& map) {
  std::vector<std::string> keys;
  keys.reserve(map.size());
  for (const auto& entry : map) keys.push_back(entry.first);
  return keys;
}

}  // namespace

// Storing a 41st conversation drops the one stored longest ago. Storing a conversation again makes
// it the newest, but reading it does not, so a list that is only read can still be dropped.
void MessageListCaches::put(const std::string& conversationId, std::vector<store::MessageRow> messages) {
  lruPut(messages_, conversationId, std::move(messages), kMaxConversations);
}

void MessageListCaches::storeAttachments(const std::string& conversationId, AttachmentsByMessage attachments) {
  lruPut(attachments_, conversationId, std::move(attachments), kMaxConversations);
}

std::vector<std::string> MessageListCaches::messageConversations() const { return keysOf(messages_); }
std::vector<std::string> MessageListCaches::attachmentConversations() const { return keysOf(attachments_); }

const Holder<std::shared_ptr<MessageListCaches>> messageListCachesProvider{
    "messageListCachesProvider", [](Ref&) { return std::make_shared<MessageListCaches>(); }};

}  // namespace qv::chat
