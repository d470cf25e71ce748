// The holders behind the open conversation's message list, each keyed by a conversation id
// (or a message's id): its watched page of messages, their attachments, the pending jump to a
// replied-to message, the message the composer replies to, and the watched rows a bubble reads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/chat/sync/chat_state_caches.h"
#include "app/store/store_records.h"
#include "engine/toolkit/toolkit_holder_family.h"
#include "engine/toolkit/toolkit_notifier.h"

namespace qv::chat {

// The paging limit of a conversation's list, following its MessagePaging.
extern const HolderFamily<int> messagePageLimitProvider;
// The newest messages of a conversation (as many as the paging limit), newest first; restarted
// only when the limit changes. Until the first result the list the caches kept, else none.
// Every result is also kept in the account's MessageListCaches.
extern const HolderFamily<std::optional<std::vector<store::MessageRow>>> messagesProvider;
// The client ids of the loaded messages that can carry attachments, joined with "|".
extern const HolderFamily<std::string> messageAttachmentIdsProvider;
// The attachments of the loaded messages by message client id; the attachment query restarts
// only when those ids change. Until its first result the kept map, else empty.
extern const HolderFamily<AttachmentsByMessage> messageAttachmentsProvider;

// A tap on a reply quote: when it was made (so two taps differ) and the wanted server id.
struct JumpRequest {
  std::int64_t at = 0;
  std::string serverId;
  bool operator==(const JumpRequest&) const = default;
};
using JumpRequestNotifier = ValueNotifier<std::optional<JumpRequest>>;
extern const HolderFamily<std::shared_ptr<JumpRequestNotifier>> jumpRequestProvider;

// The message the composer of a conversation replies to; every send path reads and clears it.
using ReplyTargetNotifier = ValueNotifier<std::optional<store::MessageRow>>;
extern const HolderFamily<std::shared_ptr<ReplyTargetNotifier>> replyTargetProvider;

// The stored message with a server id, none while there is none.
extern const HolderFamily<std::optional<store::MessageRow>> repliedMessageProvider;
// last_error of a message's outbox row, by client id.
extern const HolderFamily<store::OptText> outboxErrorProvider;

// Attachment rows grouped by their message's client id, in result order.
AttachmentsByMessage groupAttachmentsByMessage(const std::vector<store::AttachmentRow>& rows);

}  // namespace qv::chat
