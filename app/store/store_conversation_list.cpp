// ConversationsDao::watchList: the conversation list's query, built from its conditions. Every
// value is bound; label patterns escape LIKE's wildcards, so "%" and "_" in a label match only
// themselves.
#include <string>
#include <utility>
#include <vector>

#include "app/store/store_daos.h"

namespace qv::store {
namespace {

// One condition of the WHERE clause with its arguments.
struct Condition {
  std::string sql;
  db::DbArgs args;
};

// text with LIKE's wildcards and the escape character itself escaped (ESCAPE '\').
std::string likeEscaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// "labels" holds the marked text somewhere inside.
Condition labelsContain(const std::string& marked) {
  return {"labels LIKE ? ESCAPE '\\'", {"%" + likeEscaped(marked) + "%"}};
}

Condition anyOf(std::vector<Condition> parts) {
  Condition joined;
  for (auto& part : parts) {
    joined.sql += (joined.sql.empty() ? "(" : " OR ") + part.sql;
    for (auto& arg : part.args) joined.args.push_back(std::move(arg));
  }
  joined.sql += ")";
  return joined;
}

Condition kindCondition(const std::string& kind) {
  if (kind == "personal") {
    return {"(inbox_kind IN ('personal', 'employee') OR (inbox_kind IS NULL AND type = ?))",
            {std::int64_t{static_cast<int>(ConversationType::direct)}}};
  }
  if (kind == "pinned") return {"pinned_at IS NOT NULL", {}};
  return {"inbox_kind = ?", {kind}};
}

Condition threadTypeCondition(const std::set<std::string>& types) {
  const bool group = types.count("group") != 0;
  const bool individual = types.count("individual") != 0;
  if (group && individual) return {"channel_type = 'person_zalo'", {}};
  if (group) return {"(channel_type = 'person_zalo' AND inbox_kind = 'group')", {}};
  return {"(channel_type = 'person_zalo' AND NOT (inbox_kind = 'group'))", {}};
}

Condition channelCondition(const std::set<std::string>& channels) {
  std::vector<Condition> parts;
  Condition ids{"channel_id IN (", {}};
  for (const auto& channel : channels) {
    if (channel == kInternalChannel) continue;
    ids.sql += ids.args.empty() ? "?" : ",?";
    ids.args.push_back(channel);
  }
  ids.sql += ")";
  if (!ids.args.empty()) parts.push_back(std::move(ids));
  if (channels.count(kInternalChannel)) {
    parts.push_back({"NOT (type = ?)", {std::int64_t{static_cast<int>(ConversationType::business)}}});
  }
  return anyOf(std::move(parts));
}

std::vector<Condition> conditionsOf(const ConversationListQuery& query) {
  std::vector<Condition> conditions;
  if (!query.kinds.empty()) {
    std::vector<Condition> parts;
    for (const auto& kind : query.kinds) parts.push_back(kindCondition(kind));
    conditions.push_back(anyOf(std::move(parts)));
  }
  if (!query.threadTypes.empty()) conditions.push_back(threadTypeCondition(query.threadTypes));
  if (!query.labels.empty()) {
    std::vector<Condition> parts;
    // The label as the labels column writes it: a JSON string with its quotes and escapes.
    for (const auto& label : query.labels) parts.push_back(labelsContain(Json(label).dump()));
    conditions.push_back(anyOf(std::move(parts)));
  }
  if (!query.channels.empty()) conditions.push_back(channelCondition(query.channels));
  if (query.unreadOnly) conditions.push_back({"unread_count > 0", {}});
  if (query.type) conditions.push_back({"type = ?", {std::int64_t{static_cast<int>(*query.type)}}});
  if (query.pinnedOnly) conditions.push_back({"pinned_at IS NOT NULL", {}});
  if (query.label) conditions.push_back(labelsContain("\"" + *query.label + "\""));
  // A hidden or cleared conversation comes back once a newer message is stored.
  conditions.push_back({"(hidden_at IS NULL OR COALESCE(last_msg_at, 0) > hidden_at)", {}});
  return conditions;
}

}  // namespace

db::DbWatch ConversationsDao::watchList(ConversationListQuery query, Done<std::vector<ConversationRow>> onRows) {
  std::string sql = "SELECT * FROM conversations WHERE ";
  db::DbArgs args;
  bool first = true;
  for (auto& condition : conditionsOf(query)) {
    sql += (first ? "" : " AND ") + condition.sql;
    first = false;
    for (auto& arg : condition.args) args.push_back(std::move(arg));
  }
  sql += " ORDER BY pinned_at IS NULL, pinned_at DESC, last_msg_at IS NULL, last_msg_at DESC";
  return client_.watch<std::vector<ConversationRow>>(
      [sql = std::move(sql), args = std::move(args)](db::DbConnection& db) {
        std::vector<ConversationRow> rows;
        for (const auto& row : db.query(sql, args)) rows.push_back(ConversationRow::readRow(row));
        return rows;
      },
      std::move(onRows), {"conversations"});
}

}  // namespace qv::store
