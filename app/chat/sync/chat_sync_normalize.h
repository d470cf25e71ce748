// Server payloads of the chat module turned into the store's incoming records. Pure functions:
// no clock but the process clock (for a message without a usable time), no database.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/store/store_incoming.h"
#include "platform/json/platform_json.h"

namespace qv::chat {

// Thrown when a payload cannot be read at all (no id, a list field of another kind). Callers
// decide what it means: a page request fails, a realtime event is dropped.
struct PayloadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The Zalo channel's sticker pictures: the CDN host they arrive on and the host of the endpoint
// that serves them as images. Settings of this client; the data fix at start looks for the first.
inline constexpr const char* kStickerCdnHost = "sticker.zdn.vn";
inline constexpr const char* kStickerImageHost = "zalo-api.zadn.vn";
inline constexpr const char* kStickerImagePath = "/api/emoticon/sticker/webpc";

// Epoch ms of a server time, an ISO-8601 text with "T" or a blank before the time (a text
// without a zone is at +07:00); none when it cannot be read (numbers included).
std::optional<std::int64_t> parseServerTime(const Json& value);
// A URL made absolute against the account's server address; none for no usable text.
std::optional<std::string> absolutizeUrl(const std::string& baseUrl, const Json& value);
std::string trimTrailingSlash(std::string text);
// A sticker picture on the sticker CDN rewritten to the sticker image endpoint; any other URL
// unchanged.
std::string stickerImageUrl(const std::string& url);
bool isStickerPlaceholder(const store::OptText& text);
// A caption that only counts pictures ("[3 ảnh]", "📷 Photo"), which a message with its pictures
// does not need.
bool isPictureCountCaption(const std::string& text);
store::MessageKind messageKindOf(const std::string& messageType,
                                 const std::vector<store::IncomingAttachment>& attachments);
store::AttachmentKind attachmentKindOf(const store::OptText& declaredType, const store::OptText& mime,
                                       const std::string& messageType);
// The compact JSON {"n", "t", "k", "d"} of a replied-to message map; none when nothing is known.
store::OptText replyPreviewOf(const Json& replied);
// The JSON of a structured card (location, order, approval and the like); none for other types.
store::OptText messageCardJson(const std::string& messageType, const Json& metadata);

// The first usable picture of a person map ("no-avatar" placeholders skipped), made absolute.
std::optional<std::string> userAvatarUrl(const Json& person, const std::string& baseUrl);
std::optional<store::IncomingUser> normalizeUser(const Json& value, const std::string& baseUrl);
std::vector<store::IncomingAttachment> normalizeAttachments(const Json& payload, const std::string& serverId,
                                                            const std::string& messageType,
                                                            const std::string& baseUrl);
// Throws PayloadError.
store::IncomingMessage normalizeMessage(const Json& payload, const std::string& baseUrl, const std::string& selfId);
// Throws PayloadError. withSettings: the payload's "settings" carry the user's own flags.
store::IncomingConversation normalizeConversation(const Json& payload, const std::string& baseUrl,
                                                  const std::string& selfId, bool withSettings = false);

}  // namespace qv::chat
