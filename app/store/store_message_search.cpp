#include "app/store/store_message_search.h"

#include <glib.h>

#include <vector>

#include "app/core/core_desktop_words.h"
#include "app/store/store_daos.h"

namespace qv::store {
namespace {

// Runs of letters and digits; anything else (also bytes that are not UTF-8) separates words.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  const char* end = text.data() + text.size();
  for (const char* p = text.data(); p < end;) {
    gunichar c = g_utf8_get_char_validated(p, end - p);
    const bool valid = c != static_cast<gunichar>(-1) && c != static_cast<gunichar>(-2);
    const char* next = valid ? g_utf8_next_char(p) : p + 1;
    if (valid && core::isLetterOrDigit(c)) {
      word.append(p, next);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
    p = next;
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

}  // namespace

std::optional<std::string> buildFtsQuery(const std::string& text) {
  std::string match;
  for (const std::string& word : wordsOf(core::foldSearchText(text))) {
    if (!match.empty()) match += ' ';
    match += '"';
    for (char c : word) match += c == '"' ? std::string("\"\"") : std::string(1, c);
    match += "\"*";
  }
  if (match.empty()) return std::nullopt;
  return match;
}

std::string_view messageSearchSql() {
  return "SELECT m.*, c.title AS conv_title FROM messages_fts f JOIN messages m ON m.local_id = f.rowid "
         "LEFT JOIN conversations c ON c.id = m.conversation_id WHERE messages_fts MATCH ? AND m.deleted = 0 "
         "ORDER BY m.created_at DESC LIMIT ?";
}

void MessagesDao::searchFts(std::string matchExpression, Done<std::vector<MessageSearchHit>> done) {
  client_.run<std::vector<MessageSearchHit>>([match = std::move(matchExpression)](db::DbConnection& db) {
    std::vector<MessageSearchHit> hits;
    for (const auto& row : db.query(std::string(messageSearchSql()), {match, std::int64_t{kMessageSearchLimit}})) {
      hits.push_back({MessageRow::readRow(row), row.text("conv_title")});
    }
    return hits;
  }, std::move(done));
}

}  // namespace qv::store
