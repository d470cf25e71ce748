// A batch of realtime chat events applied in order, each event in a savepoint of its own so that
// one malformed event is dropped without the rest of its batch.
#include "app/chat/sync/chat_sync_events.h"

#include "app/chat/sync/chat_sync_normalize.h"
#include "app/chat/sync/chat_sync_normalize_read.h"
#include "app/core/core_translate.h"
#include "app/store/store_daos.h"

namespace qv::chat {
namespace {

using store::ConversationsDao;
using store::MessagesDao;

// An id as sent, in text form (a number as its decimal text); none when absent or empty.
store::OptText idAt(const Json& map, const char* key) { return readId(fieldOf(map, key)); }

const Json& mapOr(const Json& payload, const char* key) {
  const Json& inner = fieldOf(payload, key);
  return inner.is_object() ? inner : payload;
}

// The message map of a message event, or nullptr when it names no message.
const Json* messagePayloadOf(const Json& payload) {
  const Json& message = mapOr(payload, "message");
  if (fieldOf(message, "id").is_null() && fieldOf(message, "_id").is_null()) return nullptr;
  return &message;
}

void applyMessage(WriteContext& context, const Json& payload, bool isNew) {
  const Json* message = messagePayloadOf(payload);
  // Thrown, so the event is dropped in its savepoint with a log line like any unreadable one.
  if (!message) throw PayloadError("message without \"id\" or \"_id\"");
  store::IncomingMessage m = normalizeMessage(*message, context.baseUrl, context.selfId);
  if (m.serverId) context.effects.touchedMessageIds.insert(*m.serverId);
  applyIncomingMessage(context, m, isNew);
}

void applyDeletion(WriteContext& context, const Json& payload) {
  auto messageId = idAt(payload, "message_id");
  if (!messageId) return;
  auto userId = idAt(payload, "user_id");
  const bool recalled = !fieldOf(payload, "recalled_by").is_null();
  // A deletion by another user alone hides the message only for them.
  if (userId && *userId != context.selfId && !recalled) return;
  MessagesDao::markDeletedByServerIdOn(context.db, *messageId);
}

void applyReactions(WriteContext& context, const Json& payload) {
  auto messageId = idAt(payload, "message_id");
  const Json& reactions = fieldOf(payload, "reactions");
  if (!messageId || !(reactions.is_null() || reactions.is_object())) return;
  const bool none = reactions.is_null() || reactions.empty();
  MessagesDao::setReactionsByServerIdOn(context.db, *messageId, none ? store::OptText() : reactions.dump());
  context.effects.touchedMessageIds.insert(*messageId);
}

void applyReadReceipt(WriteContext& context, const std::string& conversationId, const Json& payload) {
  auto reader = idAt(payload, "user_id");
  if (!reader) return;
  const std::int64_t readAt = parseServerTime(fieldOf(payload, "read_at")).value_or(store::storeNowMillis());
  if (*reader == context.selfId) {
    ConversationsDao::markReadUpToOn(context.db, conversationId, readAt);
  } else {
    MessagesDao::applyReadReceiptOn(context.db, conversationId, context.selfId, readAt);
  }
}

void applyConversationUpdate(WriteContext& context, const RealtimeEvent& event) {
  const Json& conversation = mapOr(event.payload, "conversation");
  const bool typed = !fieldOf(conversation, "conversation_type").is_null() || !fieldOf(conversation, "type").is_null();
  const bool complete = !fieldOf(conversation, "id").is_null() && typed && fieldOf(conversation, "participants").is_array();
  if (complete) {
    storeConversations(context, {normalizeConversation(conversation, context.baseUrl, context.selfId)});
    return;
  }
  // A partial update is not stored over the row: the whole conversation is fetched afterwards.
  auto id = idAt(conversation, "id");
  if (!id) id = event.conversationId;
  if (id) context.effects.missingConversationIds.insert(*id);
}

void applyEvent(WriteContext& context, const RealtimeEvent& event) {
  const std::string& kind = event.kind;
  const Json& payload = event.payload;
  if (kind == "message.new" || kind == "message.updated") {
    applyMessage(context, payload, kind == "message.new");
  } else if (kind == "message.deleted") {
    applyDeletion(context, payload);
  } else if (kind == "reaction") {
    applyReactions(context, payload);
  } else if (kind == "conversation.updated") {
    applyConversationUpdate(context, event);
  } else if (!event.conversationId) {
    return;
  } else if (kind == "read") {
    applyReadReceipt(context, *event.conversationId, payload);
  } else if (kind == "member.left") {
    if (idAt(payload, "user_id") == context.selfId) {
      ConversationsDao::deleteByIdOn(context.db, *event.conversationId);
    } else {
      context.effects.missingConversationIds.insert(*event.conversationId);  // its members changed
    }
  } else if (kind == "conversation.removed") {
    ConversationsDao::deleteByIdOn(context.db, *event.conversationId);
  }
}

template <class T>
void append(std::vector<T>& into, std::vector<T>& from) {
  into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

void mergeEffects(StoreEffects& into, StoreEffects& from) {
  append(into.newThumbIds, from.newThumbIds);
  append(into.autoDownloadCandidates, from.autoDownloadCandidates);
  append(into.warnings, from.warnings);
  into.avatarUserIds.merge(from.avatarUserIds);
  into.avatarConversationIds.merge(from.avatarConversationIds);
  into.missingConversationIds.merge(from.missingConversationIds);
  into.touchedMessageIds.merge(from.touchedMessageIds);
}

}  // namespace

std::optional<store::IncomingMessage> messageOfEvent(const Json& payload, const std::string& baseUrl,
                                                     const std::string& selfId) {
  const Json* message = messagePayloadOf(payload);
  if (!message) return std::nullopt;
  try {
    return normalizeMessage(*message, baseUrl, selfId);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

EventConversations conversationsOfEvents(const std::vector<RealtimeEvent>& events, const std::string& selfId) {
  EventConversations named;
  for (const auto& event : events) {
    const Json& payload = event.payload;
    const std::string& kind = event.kind;
    if (kind == "conversation.removed" || (kind == "member.left" && idAt(payload, "user_id") == selfId)) continue;
    store::OptText id = event.conversationId;
    if (!id) {
      const Json& inner = mapOr(payload, kind == "conversation.updated" ? "conversation" : "message");
      id = kind == "conversation.updated" ? idAt(inner, "id") : idAt(inner, "conversation_id");
      if (!id && kind != "conversation.updated") id = idAt(inner, "conversation");
    }
    if (!id) continue;
    named.withMessages.insert(*id);
    if (kind == "conversation.updated" || kind == "read" || kind == "member.left") named.withDetail.insert(*id);
  }
  return named;
}

void applyEvents(WriteContext& context, const std::vector<RealtimeEvent>& events,
                 const std::function<void(const std::string&)>& logWarning) {
  for (const auto& event : events) {
    // The event writes its effects apart, so a rolled-back event leaves none behind.
    StoreEffects batch = std::move(context.effects);
    context.effects = StoreEffects{};
    try {
      store::sql::withSavepoint(context.db, [&] { applyEvent(context, event); });
      mergeEffects(batch, context.effects);
    } catch (const db::DbError&) {
      context.effects = std::move(batch);
      throw;  // the database failed, not the event: the whole batch goes
    } catch (const std::exception& error) {
      if (logWarning) {
        logWarning(core::translateText("Bỏ qua sự kiện {kind}: {error}", {{"kind", event.kind}, {"error", error.what()}}));
      }
    }
    context.effects = std::move(batch);
  }
  const auto& touched = context.effects.touchedMessageIds;
  applyPendingReactions(context, std::vector<std::string>(touched.begin(), touched.end()));
}

}  // namespace qv::chat
