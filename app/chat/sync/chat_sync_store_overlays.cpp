// What the user did here and the server has not heard yet, applied again over every server copy:
// the pending conversation intents and the pending reaction toggles.
#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "app/chat/sync/chat_sync_normalize_read.h"
#include "app/chat/sync/chat_sync_store.h"
#include "app/core/core_translate.h"
#include "app/store/store_daos.h"

namespace qv::chat {
namespace {

using store::ConversationsDao;
using store::IntentRow;

struct UnreadablePayload : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The payload as a JSON object; no payload is an empty one.
Json payloadOf(const IntentRow& intent) {
  if (!intent.payload) return Json::object();
  Json payload = Json::parse(*intent.payload, nullptr, false);
  if (payload.is_discarded() || !payload.is_object()) throw UnreadablePayload("not a JSON object");
  return payload;
}

// A whole number; fallback when absent or null.
std::int64_t wholeAt(const Json& payload, const char* key, std::int64_t fallback) {
  const Json& value = fieldOf(payload, key);
  if (value.is_null()) return fallback;
  if (auto number = readInt(value)) return *number;
  throw UnreadablePayload(std::string("\"") + key + "\" is not a number");
}

// The JSON list of the tags in text form; none for no tags.
store::OptText labelsAt(const Json& payload) {
  const Json& listed = fieldOf(payload, "tags");
  if (listed.is_null()) return std::nullopt;
  if (!listed.is_array()) throw UnreadablePayload("\"tags\" is not a list");
  std::vector<std::string> tags;
  for (const auto& tag : listed) tags.push_back(textForm(tag));
  if (tags.empty()) return std::nullopt;
  return Json(tags).dump();
}

void applyConversationIntent(db::DbConnection& db, const IntentRow& intent) {
  const Json payload = payloadOf(intent);
  const std::string& id = intent.target;
  if (intent.kind == "mark_read") {
    ConversationsDao::markReadUpToOn(db, id, wholeAt(payload, "seq", 0));
  } else if (intent.kind == "pin") {
    ConversationsDao::setPinnedOn(db, id, isTrueAt(payload, "pinned"));
  } else if (intent.kind == "mute") {
    ConversationsDao::setMutedOn(db, id, isTrueAt(payload, "muted"));
  } else if (intent.kind == "tags") {
    ConversationsDao::setLabelsOn(db, id, labelsAt(payload));
  } else if (intent.kind == "mark_unread") {
    ConversationsDao::markUnreadOn(db, id);
  } else if (intent.kind == "hide") {
    const bool hidden = isTrueAt(payload, "hidden") && fieldOf(payload, "at").is_number();
    ConversationsDao::setHiddenAtOn(db, id, hidden ? store::OptInt(wholeAt(payload, "at", 0)) : store::OptInt());
  } else if (intent.kind == "clear") {
    ConversationsDao::hideAndClearOn(db, id, wholeAt(payload, "at", 0));
  }
}

void warnSkipped(WriteContext& context, const IntentRow& intent, const std::string& why) {
  context.effects.warnings.push_back(
      core::translateText("Bỏ qua thao tác chờ gửi {kind} của {target}: dữ liệu không đọc được ({error})",
                          {{"kind", intent.kind}, {"target", intent.target}, {"error", why}}));
}

}  // namespace

void overlayPendingIntents(WriteContext& context, const std::vector<std::string>& conversationIds) {
  for (const auto& intent : store::IntentsDao::pendingConversationIntentsOn(context.db, conversationIds)) {
    try {
      applyConversationIntent(context.db, intent);
    } catch (const UnreadablePayload& error) {
      warnSkipped(context, intent, error.what());
    }
  }
}

void applyPendingReactions(WriteContext& context, const std::vector<std::string>& messageServerIds) {
  if (messageServerIds.empty()) return;
  const std::set<std::string> wanted(messageServerIds.begin(), messageServerIds.end());
  std::vector<std::string> order;  // message ids in the order their first intent was read
  std::map<std::string, std::vector<IntentRow>> byMessage;
  for (auto& intent : store::IntentsDao::pendingReactionIntentsOn(context.db)) {
    const std::string messageId = store::splitIntentTarget(intent.target).first;
    if (!wanted.count(messageId)) continue;
    auto& group = byMessage[messageId];
    if (group.empty()) order.push_back(messageId);
    group.push_back(std::move(intent));
  }
  for (const auto& messageId : order) {
    auto row = store::MessagesDao::findByServerIdOn(context.db, messageId);
    if (!row) continue;
    auto reactions = decodeStringListMap(row->reactions);
    for (const auto& intent : byMessage[messageId]) {
      bool add = false;
      try {
        add = isTrueAt(payloadOf(intent), "add");
      } catch (const UnreadablePayload& error) {
        warnSkipped(context, intent, error.what());
        continue;
      }
      const std::string emoji = store::splitIntentTarget(intent.target).second;
      auto& users = reactions[emoji];
      auto self = std::find(users.begin(), users.end(), context.selfId);
      if (add && self == users.end()) users.push_back(context.selfId);
      if (!add && self != users.end()) users.erase(self);
      if (users.empty()) reactions.erase(emoji);
    }
    store::MessagesDao::setReactionsByServerIdOn(context.db, messageId,
                                                 reactions.empty() ? store::OptText() : Json(reactions).dump());
  }
}

std::map<std::string, std::vector<std::string>> decodeStringListMap(const store::OptText& text) {
  std::map<std::string, std::vector<std::string>> map;
  if (!text) return map;
  const Json decoded = Json::parse(*text, nullptr, false);
  if (decoded.is_discarded() || !decoded.is_object()) return map;
  for (const auto& [key, value] : decoded.items()) {
    if (!value.is_array()) continue;
    auto& entries = map[key];
    for (const auto& entry : value) entries.push_back(textForm(entry));
  }
  return map;
}

}  // namespace qv::chat
