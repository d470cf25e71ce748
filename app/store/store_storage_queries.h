// The storage page's watched queries over the attachments table: the conversations whose
// downloaded media take the most bytes, and the largest downloaded files, each with whether its
// message has yet to reach the server (then its file is the only copy and must stay).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/store/store_daos.h"
#include "app/store/store_records.h"

namespace qv::store {

class ChatDatabase;

struct ConversationUsage {
  std::string conversationId;
  OptText title;        // the stored conversation's title, none without one
  std::int64_t bytes = 0;  // originals and thumbnails
  bool operator==(const ConversationUsage&) const = default;
};

struct StoredFile {
  AttachmentRow attachment;
  // No remote address yet, or its outbox row still waits: not uploaded.
  bool unsent = false;
  bool operator==(const StoredFile&) const = default;
};

inline constexpr std::int64_t kConversationUsageLimit = 30;
inline constexpr std::int64_t kLargestFilesLimit = 12;

// Conversations with more than 0 bytes, largest first, at most limit; follows attachments and
// conversations.
db::DbWatch watchConversationUsage(ChatDatabase& database, std::int64_t limit,
                                   Done<std::vector<ConversationUsage>> onRows);
// Rows with a local file, largest first, at most limit; follows attachments and outbox.
db::DbWatch watchLargestFiles(ChatDatabase& database, std::int64_t limit, Done<std::vector<StoredFile>> onRows);

}  // namespace qv::store
