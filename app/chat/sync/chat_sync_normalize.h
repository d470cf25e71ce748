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

// Epoch ms of a server time: numbers as seconds or ms, texts with or without a zone (a text
// without one is at +07:00); none when it cannot be read.
std::optional<std::int64_t> parseServerTime(const Json& value);
// A URL made absolute against the account's server address; none for no usable text.
std::optional<std::string> absolutizeUrl(const std::string& baseUrl, const Json& value);
std::string trimTrailingSlash(std::string text);
// A sticker picture on the sticker CDN rewritten to the sticker image endpoint; any other URL
// unchanged.
std::string stickerImageUrl(const std::string& url);
const std::string& stickerCdnHost();
bool isStickerPlaceholder(const store::OptText& text);
store::MessageKind messageKindOf(const std::string& messageType,
                                 const std::vector<store::IncomingAttachment>& attachments);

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
