/*
 * Builds a user record from a JSON map; without an "id" or "user_id" there is no user, while name
 * and avatar may stay empty.
 */
#include "app/chat/sync/chat_sync_normalize.h"
#include "app/chat/sync/chat_sync_normalize_read.h"

namespace qv::chat {

// The first usable picture wins; avatarText passes over "no-avatar" links, so a later key can
// still supply one.
std::optional<std::string> userAvatarUrl(const Json& person, const std::string& baseUrl) {
  for (const char* key : {"avatar", "avatar_url", "image", "image_url", "profile_picture", "picture"}) {
    if (const auto avatar = avatarText(fieldOf(person, key))) return absolutizeUrl(baseUrl, *avatar);
  }
  return std::nullopt;
}

std::optional<store::IncomingUser> normalizeUser(const Json& value, const std::string& baseUrl) {
  if (!value.is_object()) return std::nullopt;
  auto id = readId(fieldOf(value, "id"));
  if (!id) id = readId(fieldOf(value, "user_id"));
  if (!id) return std::nullopt;
  return store::IncomingUser{*id, firstText(value, {"name", "username", "email"}), userAvatarUrl(value, baseUrl)};
}

}  // namespace qv::chat
