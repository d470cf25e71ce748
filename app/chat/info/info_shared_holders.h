// What a conversation shared, as watched values of the account database: its gallery (pictures
// and videos, or files and recordings), its links, and the space its attachments take here. None
// while the first result has not come.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/store/store_daos.h"
#include "engine/toolkit/toolkit_holder_family.h"

namespace qv::chat {

enum class GalleryKind { media, files };
// The family key of a gallery: the conversation, the kind, and the limit (none: all).
std::string galleryKey(const std::string& conversationId, GalleryKind kind, std::optional<int> limit);
extern const HolderFamily<std::optional<std::vector<store::GalleryItem>>> conversationGalleryProvider;

// One link of a message, with the message's time.
struct SharedLink {
  std::string link;
  std::int64_t messageAt = 0;
  bool operator==(const SharedLink&) const = default;
};
// The family key of the links: the conversation and the limit of messages read (none: all).
std::string linksKey(const std::string& conversationId, std::optional<int> messageLimit);
// The links of the newest messages that hold one, newest message first, in text order within one.
extern const HolderFamily<std::optional<std::vector<SharedLink>>> conversationLinksProvider;

extern const HolderFamily<std::optional<std::vector<store::AttachmentKindUsage>>> conversationUsageProvider;

}  // namespace qv::chat
