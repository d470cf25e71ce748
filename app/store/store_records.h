// Row records and update records ("companions") of the ten tables of the account database.
// A row record holds one stored row as a query returns it; a companion says column by column
// what an insert or update writes, each slot absent or present (a present null sets NULL).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/platform_db_value.h"
#include "platform/json/platform_json.h"

namespace qv::store {

// Enums stored by index: the order is part of the stored format; values may only be appended.
enum class ConversationType { direct, group, business };
enum class MessageKind { text, image, file, video, sticker, call, system };
enum class MessageStatus { sending, failed, sent, delivered, seen };
enum class AttachmentKind { image, video, file, audio };
enum class AttachmentState { none, queued, downloading, done, failed };
enum class OutboxState { pending, failed };

// Value name ("sending") and text form ("MessageStatus.sending") of every enum value.
std::string_view enumName(ConversationType value);
std::string_view enumName(MessageKind value);
std::string_view enumName(MessageStatus value);
std::string_view enumName(AttachmentKind value);
std::string_view enumName(AttachmentState value);
std::string_view enumName(OutboxState value);
template <class E>
std::string enumText(E value);

using Text = std::string;
using OptText = std::optional<std::string>;
using Int = std::int64_t;
using OptInt = std::optional<std::int64_t>;

// The slot of a companion.
template <class T>
struct ColumnValue {
  bool present = false;
  T value{};

  ColumnValue() = default;
  ColumnValue(T v) : present(true), value(std::move(v)) {}  // NOLINT: a value makes a present slot
  static ColumnValue absent() { return {}; }
  bool operator==(const ColumnValue&) const = default;
};

// Ordered column name -> SQL value, what an insert or update writes.
using ColumnMap = std::vector<std::pair<std::string, db::DbValue>>;

// Columns: X(field, "column", type). Field names are the columns in lower camel case.
#define QV_CONVERSATION_COLUMNS(X)                                                              \
  X(id, "id", Text) X(type, "type", ConversationType) X(title, "title", OptText)                \
  X(avatarUrl, "avatar_url", OptText) X(avatarPath, "avatar_path", OptText)                    \
  X(memberCount, "member_count", Int) X(lastMsgId, "last_msg_id", OptText)                     \
  X(lastMsgPreview, "last_msg_preview", OptText) X(lastMsgSender, "last_msg_sender", OptText)  \
  X(lastMsgAt, "last_msg_at", OptInt) X(unreadCount, "unread_count", Int)                      \
  X(pinnedAt, "pinned_at", OptInt) X(mutedUntil, "muted_until", OptInt)                        \
  X(labels, "labels", OptText) X(channelId, "channel_id", OptText)                             \
  X(channelType, "channel_type", OptText) X(inboxKind, "inbox_kind", OptText)                  \
  X(draft, "draft", OptText) X(maxSeq, "max_seq", Int) X(localMaxSeq, "local_max_seq", Int)    \
  X(lastReadSeq, "last_read_seq", Int) X(updatedAt, "updated_at", OptInt)                      \
  X(hiddenAt, "hidden_at", OptInt) X(clearedAt, "cleared_at", OptInt)

// messages: sort_key (second column) is read but never written, so it is listed apart.
#define QV_MESSAGE_HEAD(X) X(localId, "local_id", Int)
#define QV_MESSAGE_SORT_KEY(X) X(sortKey, "sort_key", Int)
#define QV_MESSAGE_TAIL(X)                                                                      \
  X(serverId, "server_id", OptText) X(clientId, "client_id", Text)                             \
  X(conversationId, "conversation_id", Text) X(seq, "seq", OptInt)                             \
  X(senderId, "sender_id", Text) X(kind, "kind", MessageKind) X(body, "body", OptText)         \
  X(bodyNorm, "body_norm", OptText) X(replyTo, "reply_to", OptText)                            \
  X(reactions, "reactions", OptText) X(status, "status", MessageStatus)                        \
  X(createdAt, "created_at", Int) X(editedAt, "edited_at", OptInt) X(deleted, "deleted", bool) \
  X(extra, "extra", OptText) X(replyPreview, "reply_preview", OptText)
#define QV_MESSAGE_COLUMNS(X) QV_MESSAGE_HEAD(X) QV_MESSAGE_SORT_KEY(X) QV_MESSAGE_TAIL(X)
#define QV_MESSAGE_WRITABLE(X) QV_MESSAGE_HEAD(X) QV_MESSAGE_TAIL(X)

#define QV_ATTACHMENT_COLUMNS(X)                                                                \
  X(id, "id", Text) X(messageId, "message_id", Text) X(conversationId, "conversation_id", Text) \
  X(kind, "kind", AttachmentKind) X(mime, "mime", OptText) X(name, "name", OptText)             \
  X(size, "size", OptInt) X(width, "width", OptInt) X(height, "height", OptInt)                \
  X(durationMs, "duration_ms", OptInt) X(blurhash, "blurhash", OptText)                        \
  X(sha256, "sha256", OptText) X(remoteUrl, "remote_url", OptText)                             \
  X(thumbUrl, "thumb_url", OptText) X(localPath, "local_path", OptText)                        \
  X(localBytes, "local_bytes", Int) X(state, "state", AttachmentState)                         \
  X(thumbPath, "thumb_path", OptText) X(thumbBytes, "thumb_bytes", Int)                        \
  X(thumbState, "thumb_state", AttachmentState) X(pinned, "pinned", bool)                      \
  X(lastAccessAt, "last_access_at", OptInt)

#define QV_USER_COLUMNS(X)                                                                      \
  X(id, "id", Text) X(name, "name", OptText) X(avatarUrl, "avatar_url", OptText)                \
  X(avatarPath, "avatar_path", OptText) X(updatedAt, "updated_at", OptInt)

#define QV_MEMBER_COLUMNS(X) \
  X(conversationId, "conversation_id", Text) X(userId, "user_id", Text) X(role, "role", Int)

#define QV_SYNC_CURSOR_COLUMNS(X) \
  X(scope, "scope", Text) X(cursor, "cursor", OptText) X(updatedAt, "updated_at", OptInt)

#define QV_OUTBOX_COLUMNS(X)                                                                    \
  X(clientId, "client_id", Text) X(conversationId, "conversation_id", Text)                     \
  X(payload, "payload", Text) X(attempts, "attempts", Int) X(nextRetryAt, "next_retry_at", OptInt) \
  X(state, "state", OutboxState) X(lastError, "last_error", OptText) X(createdAt, "created_at", Int)

#define QV_SETTING_COLUMNS(X) X(settingKey, "setting_key", Text) X(settingValue, "setting_value", Text)

#define QV_INTENT_COLUMNS(X)                                                                    \
  X(kind, "kind", Text) X(target, "target", Text) X(payload, "payload", OptText)                \
  X(attempts, "attempts", Int) X(nextRetryAt, "next_retry_at", OptInt)                          \
  X(lastError, "last_error", OptText) X(createdAt, "created_at", Int)

#define QV_API_CACHE_COLUMNS(X)                                                                 \
  X(cacheKey, "cache_key", Text) X(body, "body", Text) X(updatedAt, "updated_at", Int)          \
  X(usedAt, "used_at", Int)

#define QV_RECORD_FIELD(field, column, type) type field{};
#define QV_RECORD_SLOT(field, column, type) ColumnValue<type> field;

// The operations every row record offers. readRow fails with db::DbError (a data error) when a
// non-null column is missing or NULL, or an enum index is out of range.
#define QV_ROW_OPERATIONS(Row)                                                                  \
  static Row readRow(const db::DbRow& row, std::string_view prefix = {});                      \
  /* The same from a row read once: its texts are moved, not copied. */                        \
  static Row readRow(db::DbRow&& row, std::string_view prefix = {});                           \
  ColumnMap toColumnMap() const;                                                               \
  Json toJson() const;                                                                         \
  std::string toString() const;                                                                \
  std::size_t hash() const;                                                                    \
  bool operator==(const Row&) const = default;

#define QV_COMPANION_OPERATIONS(Companion) \
  ColumnMap toColumnMap() const;           \
  std::string toString() const;            \
  bool operator==(const Companion&) const = default;

struct ConversationRow {
  QV_CONVERSATION_COLUMNS(QV_RECORD_FIELD)
  QV_ROW_OPERATIONS(ConversationRow)
};
struct MessageRow {
  QV_MESSAGE_COLUMNS(QV_RECORD_FIELD)
  QV_ROW_OPERATIONS(MessageRow)
};
struct AttachmentRow {
  QV_ATTACHMENT_COLUMNS(QV_RECORD_FIELD)
  QV_ROW_OPERATIONS(AttachmentRow)
};
struct UserRow {
  QV_USER_COLUMNS(QV_RECORD_FIELD)
  QV_ROW_OPERATIONS(UserRow)
};
struct MemberRow {
  QV_MEMBER_COLUMNS(QV_RECORD_FIELD)
  QV_ROW_OPERATIONS(MemberRow)
};
struct SyncCursorRow {
  QV_SYNC_CURSOR_COLUMNS(QV_RECORD_FIELD)
  QV_ROW_OPERATIONS(SyncCursorRow)
};
struct OutboxRow {
  QV_OUTBOX_COLUMNS(QV_RECORD_FIELD)
  QV_ROW_OPERATIONS(OutboxRow)
};
struct SettingRow {
  QV_SETTING_COLUMNS(QV_RECORD_FIELD)
  QV_ROW_OPERATIONS(SettingRow)
};
struct IntentRow {
  QV_INTENT_COLUMNS(QV_RECORD_FIELD)
  QV_ROW_OPERATIONS(IntentRow)
};
struct ApiCacheRow {
  QV_API_CACHE_COLUMNS(QV_RECORD_FIELD)
  QV_ROW_OPERATIONS(ApiCacheRow)
};

struct ConversationsCompanion {
  QV_CONVERSATION_COLUMNS(QV_RECORD_SLOT)
  ColumnValue<Int> rowid;
  QV_COMPANION_OPERATIONS(ConversationsCompanion)
};
// No rowid slot (local_id is the row id) and no sortKey slot (it is computed).
struct MessagesCompanion {
  QV_MESSAGE_WRITABLE(QV_RECORD_SLOT)
  QV_COMPANION_OPERATIONS(MessagesCompanion)
  static MessagesCompanion insert(Text clientId, Text conversationId, Text senderId,
                                  MessageKind kind, Int createdAt,
                                  ColumnValue<OptText> body = {}, ColumnValue<OptText> bodyNorm = {},
                                  ColumnValue<OptText> replyTo = {},
                                  ColumnValue<MessageStatus> status = {});
};
struct AttachmentsCompanion {
  QV_ATTACHMENT_COLUMNS(QV_RECORD_SLOT)
  ColumnValue<Int> rowid;
  QV_COMPANION_OPERATIONS(AttachmentsCompanion)
};
struct UsersCompanion {
  QV_USER_COLUMNS(QV_RECORD_SLOT)
  ColumnValue<Int> rowid;
  QV_COMPANION_OPERATIONS(UsersCompanion)
};
struct MembersCompanion {
  QV_MEMBER_COLUMNS(QV_RECORD_SLOT)
  ColumnValue<Int> rowid;
  QV_COMPANION_OPERATIONS(MembersCompanion)
};
struct SyncCursorsCompanion {
  QV_SYNC_CURSOR_COLUMNS(QV_RECORD_SLOT)
  ColumnValue<Int> rowid;
  QV_COMPANION_OPERATIONS(SyncCursorsCompanion)
};
struct OutboxCompanion {
  QV_OUTBOX_COLUMNS(QV_RECORD_SLOT)
  ColumnValue<Int> rowid;
  QV_COMPANION_OPERATIONS(OutboxCompanion)
  static OutboxCompanion insert(Text clientId, Text conversationId, Text payload, Int createdAt);
};
struct SettingsCompanion {
  QV_SETTING_COLUMNS(QV_RECORD_SLOT)
  ColumnValue<Int> rowid;
  QV_COMPANION_OPERATIONS(SettingsCompanion)
};
struct PendingIntentsCompanion {
  QV_INTENT_COLUMNS(QV_RECORD_SLOT)
  ColumnValue<Int> rowid;
  QV_COMPANION_OPERATIONS(PendingIntentsCompanion)
};
struct ApiCacheCompanion {
  QV_API_CACHE_COLUMNS(QV_RECORD_SLOT)
  ColumnValue<Int> rowid;
  QV_COMPANION_OPERATIONS(ApiCacheCompanion)
};

}  // namespace qv::store
