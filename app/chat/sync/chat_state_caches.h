// The message view's caches of one account: the latest message page and the attachments of each
// conversation, so a conversation opened again shows its last list at once. Interface thread.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/store/store_records.h"
#include "engine/toolkit/toolkit_holder.h"

namespace qv::chat {

// Entries in the order they were stored, oldest first.
template <class V>
using InsertionOrderedMap = std::vector<std::pair<std::string, V>>;

// Stores value under key as the newest entry (an entry already there is removed first), then
// drops the oldest entries while more than limit remain.
template <class V>
void lruPut(InsertionOrderedMap<V>& map, const std::string& key, V value, std::size_t limit) {
  std::erase_if(map, [&](const auto& entry) { return entry.first == key; });
  map.emplace_back(key, std::move(value));
  while (map.size() > limit) map.erase(map.begin());
}

// The value under key, none when absent; the order stays as it is.
template <class V>
const V* lruFind(const InsertionOrderedMap<V>& map, const std::string& key) {
  for (const auto& entry : map) {
    if (entry.first == key) return &entry.second;
  }
  return nullptr;
}

using AttachmentsByMessage = std::map<std::string, std::vector<store::AttachmentRow>>;  // by message client id

class MessageListCaches {
 public:
  static constexpr std::size_t kMaxConversations = 40;

  void put(const std::string& conversationId, std::vector<store::MessageRow> messages);
  void storeAttachments(const std::string& conversationId, AttachmentsByMessage attachments);

  const std::vector<store::MessageRow>* messages(const std::string& conversationId) const {
    return lruFind(messages_, conversationId);
  }
  const AttachmentsByMessage* attachments(const std::string& conversationId) const {
    return lruFind(attachments_, conversationId);
  }
  // Conversation ids of each map, oldest stored first.
  std::vector<std::string> messageConversations() const;
  std::vector<std::string> attachmentConversations() const;

 private:
  InsertionOrderedMap<std::vector<store::MessageRow>> messages_;
  InsertionOrderedMap<AttachmentsByMessage> attachments_;
};

// The caches of the account scope, empty at its first read.
extern const Holder<std::shared_ptr<MessageListCaches>> messageListCachesProvider;

}  // namespace qv::chat
