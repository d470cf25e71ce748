#include "app/store/store_records.h"

#include <array>
#include <functional>
#include <type_traits>
#include <utility>

namespace qv::store {
namespace {

template <class E>
struct EnumTraits;
#define QV_ENUM_TRAITS(E, ...)                                                 \
  template <>                                                                  \
  struct EnumTraits<E> {                                                       \
    static constexpr std::string_view prefix = #E;                            \
    static constexpr std::string_view names[] = {__VA_ARGS__};                          \
  };
QV_ENUM_TRAITS(ConversationType, "direct", "group", "business")
QV_ENUM_TRAITS(MessageKind, "text", "image", "file", "video", "sticker", "call", "system")
QV_ENUM_TRAITS(MessageStatus, "sending", "failed", "sent", "delivered", "seen")
QV_ENUM_TRAITS(AttachmentKind, "image", "video", "file", "audio")
QV_ENUM_TRAITS(AttachmentState, "none", "queued", "downloading", "done", "failed")
QV_ENUM_TRAITS(OutboxState, "pending", "failed")

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

[[noreturn]] void dataError(std::string_view label, std::string_view why) {
  throw db::DbError("data error: column " + std::string(label) + " " + std::string(why));
}

// Reading one column (Part of readRow): NULL only where the field may be null.
template <class T>
T readValue(const db::DbRow& row, std::string_view label) {
  if constexpr (IsOptional<T>::value) {
    const db::DbValue* value = row.find(label);
    if (value == nullptr || db::isNull(*value)) return std::nullopt;
    return readValue<typename T::value_type>(row, label);
  } else {
    const db::DbValue* value = row.find(label);
    if (value == nullptr) dataError(label, "is missing");
    if (db::isNull(*value)) dataError(label, "is NULL");
    if constexpr (std::is_same_v<T, std::string>) {
      return db::describeValue(*value);
    } else {
      std::optional<std::int64_t> number = row.integer(label);
      if (!number) dataError(label, "is not an integer: " + db::describeValue(*value));
      if constexpr (std::is_same_v<T, bool>) {
        return *number != 0;
      } else if constexpr (std::is_enum_v<T>) {
        if (*number < 0 || *number >= static_cast<std::int64_t>(std::size(EnumTraits<T>::names))) {
          dataError(label, "holds no " + std::string(EnumTraits<T>::prefix) + " index: " +
                               std::to_string(*number));
        }
        return static_cast<T>(*number);
      } else {
        return *number;
      }
    }
  }
}

// Reading one column of a row read once: a text is moved out of it, so a body of hundreds of
// kilobytes is not copied on its way from the database to the record.
template <class T>
T takeValue(db::DbRow& row, std::string_view label) {
  if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::optional<std::string>>) {
    if (db::DbValue* value = row.find(label); value && std::holds_alternative<std::string>(*value)) {
      return std::move(std::get<std::string>(*value));
    }
  }
  return readValue<T>(std::as_const(row), label);
}

template <class T>
db::DbValue toDb(const T& value) {
  if constexpr (IsOptional<T>::value) {
    return value ? toDb(*value) : db::DbValue();
  } else if constexpr (std::is_same_v<T, std::string>) {
    return value;
  } else if constexpr (std::is_same_v<T, bool>) {
    return std::int64_t{value ? 1 : 0};
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<std::int64_t>(value);
  } else {
    return std::int64_t{value};
  }
}

template <class T>
bool isNullField(const T& value) {
  if constexpr (IsOptional<T>::value) return !value.has_value();
  return false;
}

template <class T>
Json toJsonValue(const T& value) {
  if constexpr (IsOptional<T>::value) {
    return value ? toJsonValue(*value) : Json(nullptr);
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<std::int64_t>(value);
  } else {
    return value;
  }
}

template <class T>
std::string textOf(const T& value) {
  if constexpr (IsOptional<T>::value) {
    return value ? textOf(*value) : "null";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return value;
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_enum_v<T>) {
    return enumText(value);
  } else {
    return std::to_string(value);
  }
}

template <class T>
std::string slotText(const ColumnValue<T>& slot) {
  return slot.present ? "Value(" + textOf(slot.value) + ")" : "Value.absent()";
}

template <class T>
std::size_t hashOf(const T& value) {
  if constexpr (IsOptional<T>::value) {
    return value ? hashOf(*value) * 31 + 1 : 0;
  } else if constexpr (std::is_enum_v<T>) {
    return std::hash<int>()(static_cast<int>(value));
  } else {
    return std::hash<T>()(value);
  }
}

void combine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

void appendText(std::string& out, bool& first, std::string_view name, const std::string& value) {
  if (!first) out += ", ";
  first = false;
  out += name;
  out += ": ";
  out += value;
}

}  // namespace

#define QV_ENUM_NAME(E)                                                 \
  std::string_view enumName(E value) {                                  \
    return EnumTraits<E>::names[static_cast<std::size_t>(value)];       \
  }
QV_ENUM_NAME(ConversationType)
QV_ENUM_NAME(MessageKind)
QV_ENUM_NAME(MessageStatus)
QV_ENUM_NAME(AttachmentKind)
QV_ENUM_NAME(AttachmentState)
QV_ENUM_NAME(OutboxState)

template <class E>
std::string enumText(E value) {
  return std::string(EnumTraits<E>::prefix) + "." + std::string(enumName(value));
}
template std::string enumText(ConversationType);
template std::string enumText(MessageKind);
template std::string enumText(MessageStatus);
template std::string enumText(AttachmentKind);
template std::string enumText(AttachmentState);
template std::string enumText(OutboxState);

// Without a prefix the column name is looked up as it is: no string is made per field and row.
#define QV_READ_FIELD(field, column, type) \
  record.field = readValue<type>(row, lookup.empty() ? std::string_view(column) : std::string_view(lookup + column));
#define QV_TAKE_FIELD(field, column, type) \
  record.field = takeValue<type>(row, lookup.empty() ? std::string_view(column) : std::string_view(lookup + column));
#define QV_ROW_MAP_FIELD(field, column, type) \
  if (!isNullField(field)) map.emplace_back(column, toDb(field));
#define QV_ROW_JSON_FIELD(field, column, type) json[#field] = toJsonValue(field);
#define QV_ROW_TEXT_FIELD(field, column, type) appendText(out, first, #field, textOf(field));
#define QV_ROW_HASH_FIELD(field, column, type) combine(seed, hashOf(field));
#define QV_SLOT_MAP_FIELD(field, column, type) \
  if (field.present) map.emplace_back(column, toDb(field.value));
#define QV_SLOT_TEXT_FIELD(field, column, type) appendText(out, first, #field, slotText(field));

#define QV_DEFINE_ROW(Row, ALL, WRITABLE)                                    \
  Row Row::readRow(const db::DbRow& row, std::string_view prefix) {          \
    const std::string lookup = prefix.empty() ? "" : std::string(prefix) + "."; \
    Row record;                                                              \
    ALL(QV_READ_FIELD)                                                       \
    return record;                                                           \
  }                                                                          \
  Row Row::readRow(db::DbRow&& row, std::string_view prefix) {               \
    const std::string lookup = prefix.empty() ? "" : std::string(prefix) + "."; \
    Row record;                                                              \
    ALL(QV_TAKE_FIELD)                                                       \
    return record;                                                           \
  }                                                                          \
  ColumnMap Row::toColumnMap() const {                                       \
    ColumnMap map;                                                           \
    WRITABLE(QV_ROW_MAP_FIELD)                                               \
    return map;                                                              \
  }                                                                          \
  Json Row::toJson() const {                                                 \
    Json json = Json::object();                                              \
    ALL(QV_ROW_JSON_FIELD)                                                   \
    return json;                                                             \
  }                                                                          \
  std::string Row::toString() const {                                        \
    std::string out = #Row "(";                                              \
    bool first = true;                                                       \
    ALL(QV_ROW_TEXT_FIELD)                                                   \
    return out + ")";                                                        \
  }                                                                          \
  std::size_t Row::hash() const {                                            \
    std::size_t seed = 0;                                                    \
    ALL(QV_ROW_HASH_FIELD)                                                   \
    return seed;                                                             \
  }

#define QV_DEFINE_COMPANION(Companion, SLOTS, WITH_ROWID)                    \
  ColumnMap Companion::toColumnMap() const {                                 \
    ColumnMap map;                                                           \
    SLOTS(QV_SLOT_MAP_FIELD)                                                 \
    WITH_ROWID(QV_SLOT_MAP_FIELD)                                            \
    return map;                                                              \
  }                                                                          \
  std::string Companion::toString() const {                                  \
    std::string out = #Companion "(";                                        \
    bool first = true;                                                       \
    SLOTS(QV_SLOT_TEXT_FIELD)                                                \
    WITH_ROWID(QV_SLOT_TEXT_FIELD)                                           \
    return out + ")";                                                        \
  }

#define QV_ROWID(X) X(rowid, "rowid", Int)
#define QV_NO_ROWID(X)

QV_DEFINE_ROW(ConversationRow, QV_CONVERSATION_COLUMNS, QV_CONVERSATION_COLUMNS)
QV_DEFINE_ROW(MessageRow, QV_MESSAGE_COLUMNS, QV_MESSAGE_WRITABLE)
QV_DEFINE_ROW(AttachmentRow, QV_ATTACHMENT_COLUMNS, QV_ATTACHMENT_COLUMNS)
QV_DEFINE_ROW(UserRow, QV_USER_COLUMNS, QV_USER_COLUMNS)
QV_DEFINE_ROW(MemberRow, QV_MEMBER_COLUMNS, QV_MEMBER_COLUMNS)
QV_DEFINE_ROW(SyncCursorRow, QV_SYNC_CURSOR_COLUMNS, QV_SYNC_CURSOR_COLUMNS)
QV_DEFINE_ROW(OutboxRow, QV_OUTBOX_COLUMNS, QV_OUTBOX_COLUMNS)
QV_DEFINE_ROW(SettingRow, QV_SETTING_COLUMNS, QV_SETTING_COLUMNS)
QV_DEFINE_ROW(IntentRow, QV_INTENT_COLUMNS, QV_INTENT_COLUMNS)
QV_DEFINE_ROW(ApiCacheRow, QV_API_CACHE_COLUMNS, QV_API_CACHE_COLUMNS)

QV_DEFINE_COMPANION(ConversationsCompanion, QV_CONVERSATION_COLUMNS, QV_ROWID)
QV_DEFINE_COMPANION(MessagesCompanion, QV_MESSAGE_WRITABLE, QV_NO_ROWID)
QV_DEFINE_COMPANION(AttachmentsCompanion, QV_ATTACHMENT_COLUMNS, QV_ROWID)
QV_DEFINE_COMPANION(UsersCompanion, QV_USER_COLUMNS, QV_ROWID)
QV_DEFINE_COMPANION(MembersCompanion, QV_MEMBER_COLUMNS, QV_ROWID)
QV_DEFINE_COMPANION(SyncCursorsCompanion, QV_SYNC_CURSOR_COLUMNS, QV_ROWID)
QV_DEFINE_COMPANION(OutboxCompanion, QV_OUTBOX_COLUMNS, QV_ROWID)
QV_DEFINE_COMPANION(SettingsCompanion, QV_SETTING_COLUMNS, QV_ROWID)
QV_DEFINE_COMPANION(PendingIntentsCompanion, QV_INTENT_COLUMNS, QV_ROWID)
QV_DEFINE_COMPANION(ApiCacheCompanion, QV_API_CACHE_COLUMNS, QV_ROWID)

MessagesCompanion MessagesCompanion::insert(Text clientId, Text conversationId, Text senderId,
                                            MessageKind kind, Int createdAt,
                                            ColumnValue<OptText> body, ColumnValue<OptText> bodyNorm,
                                            ColumnValue<OptText> replyTo,
                                            ColumnValue<MessageStatus> status) {
  MessagesCompanion c;
  c.clientId = std::move(clientId);
  c.conversationId = std::move(conversationId);
  c.senderId = std::move(senderId);
  c.kind = kind;
  c.createdAt = createdAt;
  c.body = std::move(body);
  c.bodyNorm = std::move(bodyNorm);
  c.replyTo = std::move(replyTo);
  c.status = status;
  return c;
}

OutboxCompanion OutboxCompanion::insert(Text clientId, Text conversationId, Text payload,
                                        Int createdAt) {
  OutboxCompanion c;
  c.clientId = std::move(clientId);
  c.conversationId = std::move(conversationId);
  c.payload = std::move(payload);
  c.createdAt = createdAt;
  return c;
}

}  // namespace qv::store
