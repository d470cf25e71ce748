// The storage page's watched queries over the attachments table: the conversations whose
// downloaded media take the most bytes, and the largest downloaded files, each with whether the
// media cache's keep rule holds its file (then no deletion may remove it).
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
  // Whether any row that points at this file is pinned.
  bool pinned = false;
  // The keep rule holds the file (pinned, not sent yet, or also a picture's thumbnail).
  bool kept = false;
  bool operator==(const StoredFile&) const = default;
};

inline constexpr std::int64_t kConversationUsageLimit = 30;
inline constexpr std::int64_t kLargestFilesLimit = 12;

// Conversations with more than 0 bytes, largest first, at most limit; follows attachments and
// conversations.
db::DbWatch watchConversationUsage(ChatDatabase& database, std::int64_t limit,
                                   Done<std::vector<ConversationUsage>> onRows);
// Rows with a local file, largest first, at most limit, each with its file's marks taken over
// every row that points at it; follows attachments and outbox.
db::DbWatch watchLargestFiles(ChatDatabase& database, std::int64_t limit, Done<std::vector<StoredFile>> onRows);

}  // namespace qv::store
