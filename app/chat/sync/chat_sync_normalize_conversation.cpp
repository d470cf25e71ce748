#include <algorithm>
#include <regex>

#include "app/chat/sync/chat_call_event.h"
#include "app/chat/sync/chat_sync_normalize.h"
#include "app/chat/sync/chat_sync_normalize_read.h"

namespace qv::chat {
namespace {

using store::ConversationType;
using store::IncomingUser;

ConversationType conversationTypeOf(const store::OptText& rawType) {
  if (rawType == "group" || rawType == "channel") return ConversationType::group;
  if (rawType == "external_channel") return ConversationType::business;
  return ConversationType::direct;
}

bool hasTextForm(const Json& value) { return !value.is_null() && !textForm(value).empty(); }

// A Zalo group that a personal Zalo account of the company takes part in.
bool isZaloPersonalGroup(const Json& metadata) {
  return fieldOf(metadata, "channel_type") == "person_zalo" &&
         (isTrueAt(metadata, "is_group") || textForm(fieldOf(metadata, "thread_type")) == "1");
}

// The name without the "Chat với" greeting some servers put in front of group names.
std::string withoutGreeting(const std::string& name) {
  // Matched on the lower-cased name: the greeting's letters keep their byte length in lower case.
  static const std::regex greeting("^chat v(ớ|o)i\\s+");
  std::smatch match;
  const std::string lowered = lowerText(name);
  if (!std::regex_search(lowered, match, greeting)) return trimText(name);
  return trimText(name.substr(static_cast<std::size_t>(match.length(0))));
}

store::OptText conversationTitleOf(const Json& payload, const Json& metadata, const store::OptText& rawType,
                                   const std::vector<IncomingUser>& participants,
                                   const std::vector<const IncomingUser*>& others) {
  std::vector<store::OptText> candidates;
  if (rawType == "direct") {
    if (!others.empty()) candidates.push_back(others.front()->name);
    else if (!participants.empty()) candidates.push_back(participants.front().name);
  }
  candidates.push_back(firstText(payload, {"name", "title"}));
  if (rawType == "external_channel") candidates.push_back(readText(fieldOf(readMap(fieldOf(metadata, "user_detail")), "name")));
  if (!others.empty()) {
    std::string joined;
    for (std::size_t i = 0; i < others.size() && i < 3; ++i) {
      const std::string name = others[i]->name.value_or("");
      if (name.empty()) continue;
      joined += (joined.empty() ? "" : ", ") + name;
    }
    candidates.push_back(joined);
  }
  for (const store::OptText& candidate : candidates) {
    if (!candidate) continue;
    std::string title = withoutGreeting(*candidate);
    if (!title.empty()) return title;
  }
  return std::nullopt;
}

store::OptText conversationAvatarOf(const Json& payload, const Json& metadata, const store::OptText& rawType,
                                    const std::vector<const IncomingUser*>& others, const std::string& baseUrl) {
  store::OptText payloadAvatar = avatarText(fieldOf(payload, "avatar"));
  if (!payloadAvatar) payloadAvatar = avatarText(fieldOf(payload, "avatar_url"));
  store::OptText avatar;
  if (rawType == "external_channel" && isZaloPersonalGroup(metadata)) {
    avatar = avatarText(fieldOf(metadata, "group_avatar_url"));
    if (!avatar) avatar = avatarText(fieldOf(metadata, "group_avatar"));
    if (!avatar) avatar = payloadAvatar;
  } else if (rawType == "external_channel") {
    avatar = payloadAvatar;
    if (!avatar) avatar = userAvatarUrl(readMap(fieldOf(metadata, "user_detail")), baseUrl);
    if (!avatar) avatar = avatarText(fieldOf(metadata, "channel_user_avatar"));
    if (!avatar) avatar = avatarText(fieldOf(metadata, "avatar"));
  } else {
    avatar = payloadAvatar;
    if (!avatar && rawType == "direct" && !others.empty()) avatar = others.front()->avatarUrl;
    if (!avatar) avatar = avatarText(fieldOf(metadata, "group_avatar_url"));
  }
  return avatar ? absolutizeUrl(baseUrl, *avatar) : std::nullopt;
}

store::OptText inboxKindOf(const Json& payload, const Json& metadata, const store::OptText& rawType) {
  if (auto kind = readText(fieldOf(payload, "inbox_kind"))) return kind;
  if (rawType == "group") {
    if (fieldOf(metadata, "group_scope") == "internal_work" || isTrueAt(metadata, "is_internal_work_group") ||
        fieldOf(metadata, "inbox_kind") == "internal_group") {
      return "internal_group";
    }
    if (hasTextForm(fieldOf(metadata, "channel_id")) || hasTextForm(fieldOf(metadata, "channel_type"))) return "group";
    return "internal_group";
  }
  if (rawType == "external_channel") return isZaloPersonalGroup(metadata) ? "group" : "personal";
  return std::nullopt;
}

// The user's own flags of the conversation, from the "settings" map.
void applySettings(store::IncomingConversation& c, const Json& settings) {
  c.hasSettings = true;
  c.pinned = isTrueAt(settings, "is_pinned");
  c.notificationsEnabled = fieldOf(settings, "notifications_enabled") != false;
  c.hiddenAt = parseServerTime(fieldOf(settings, "hidden_at"));
  c.clearedAt = parseServerTime(fieldOf(settings, "cleared_at"));
  if (isTrueAt(settings, "marked_unread") && c.unreadCount.value_or(0) < 1) c.unreadCount = 1;
}

}  // namespace

store::IncomingConversation normalizeConversation(const Json& payload, const std::string& baseUrl,
                                                  const std::string& selfId, bool withSettings) {
  if (!payload.is_object()) throw PayloadError("conversation that is not a map");
  const Json& metadata = readMap(fieldOf(payload, "metadata"));
  const Json settings = withSettings ? readMap(fieldOf(payload, "settings")) : Json();
  store::IncomingConversation c;
  const store::OptText rawType = firstText(payload, {"conversation_type", "type"});
  c.type = conversationTypeOf(rawType);

  const Json& entries = listAt(payload, "participants");
  if (entries.is_array()) {
    for (const Json& entry : entries) {
      if (auto person = normalizeUser(entry, baseUrl)) c.participants.push_back(std::move(*person));
      if (isTrueAt(entry, "is_external")) {
        if (auto external = readId(fieldOf(entry, "id"))) c.externalIds.push_back(std::move(*external));
      }
    }
  }
  c.memberCount = static_cast<std::int64_t>(c.participants.size());
  std::vector<const IncomingUser*> others;
  for (const IncomingUser& person : c.participants) {
    if (person.id != selfId) others.push_back(&person);
  }

  auto id = readId(fieldOf(payload, "id"));
  if (!id) id = readId(fieldOf(payload, "_id"));
  if (!id) throw PayloadError("conversation without an id");
  c.id = *id;
  c.title = conversationTitleOf(payload, metadata, rawType, c.participants, others);
  c.avatarUrl = conversationAvatarOf(payload, metadata, rawType, others, baseUrl);

  if (const auto preview = firstText(payload, {"last_message_preview", "last_message"})) {
    c.lastMsgPreview = callPreviewText(*preview);
  }
  const auto lastSender = normalizeUser(fieldOf(payload, "last_message_by"), baseUrl);
  if (lastSender) c.lastMsgSender = lastSender->id;
  c.lastMsgAt = parseServerTime(fieldOf(payload, "last_message_at"));
  c.unreadCount = readInt(fieldOf(payload, "unread_count"));
  c.muted = isTrueAt(payload, "is_muted");
  const Json& tags = listAt(payload, "tags");
  if (tags.is_array()) {
    for (const Json& tag : tags) c.tags.push_back(textForm(tag));
  }
  // The last sender is stored as a person too, when no participant is that person.
  if (lastSender && std::none_of(c.participants.begin(), c.participants.end(),
                                 [&](const IncomingUser& p) { return p.id == lastSender->id; })) {
    c.participants.push_back(*lastSender);
  }
  c.updatedAt = parseServerTime(fieldOf(payload, "updated_at"));
  c.creatorId = readId(fieldOf(payload, "created_by"));
  if (settings.is_object()) applySettings(c, settings);
  if (rawType == "external_channel") {
    c.channelId = readText(fieldOf(metadata, "channel_id"));
    if (!c.channelId) c.channelId = readText(fieldOf(payload, "channel_id"));
    c.channelType = readText(fieldOf(metadata, "channel_type"));
    if (!c.channelType) c.channelType = readText(fieldOf(payload, "channel"));
  }
  c.inboxKind = inboxKindOf(payload, metadata, rawType);
  return c;
}

}  // namespace qv::chat
