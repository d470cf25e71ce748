/*
 * Works out the composer's "/" and "@" edits as plain functions that take text and return new text
 * or a query. Mention functions decode UTF-8 into one element per character, so the caret can
 * index it directly, and encode the result again. An absent query means no popup applies, while an
 * empty one means the trigger was typed with nothing after it.
 */
#include "app/chat/messages/messages_composer_rules.h"

#include <glib.h>

#include "app/core/core_desktop_words.h"
#include "app/core/core_text_trim.h"

namespace qv::chat {

namespace {

bool isSpace(gunichar c) { return g_unichar_isspace(c); }

// Needs valid UTF-8, since the GLib calls used here do not validate it.
std::u32string decode(const std::string& text) {
  std::u32string out;
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) out.push_back(g_utf8_get_char(p));
  return out;
}

std::string encode(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    // g_unichar_to_utf8 writes up to 6 bytes without a terminator, so its returned length is used.
    char buffer[6];
    out.append(buffer, static_cast<std::size_t>(g_unichar_to_utf8(c, buffer)));
  }
  return out;
}

}  // namespace

std::optional<std::string> quickReplyQuery(const std::string& text) {
  if (text.empty() || text[0] != '/') return std::nullopt;
  for (char32_t c : decode(text)) {
    if (isSpace(c)) return std::nullopt;
  }
  // "/" is a single byte, so cutting one byte is correct: "/gia" gives "gia" and "/" gives an
  // empty query.
  return text.substr(1);
}

std::vector<QuickReply> quickReplyMatches(const std::vector<QuickReply>& templates, const std::string& query) {
  std::vector<QuickReply> out;
  for (const QuickReply& reply : templates) {
    if (out.size() == kComposerTemplateRows) break;
    if (reply.matches(query)) out.push_back(reply);
  }
  return out;
}

std::optional<std::string> mentionQuery(const std::string& text, long caret) {
  const std::u32string chars = decode(text);
  if (caret < 0 || static_cast<std::size_t>(caret) > chars.size()) return std::nullopt;
  // Walks back from the caret to the nearest "@". For "hi @an" with caret 6, start stops at 4 and
  // the query is "an".
  std::size_t start = static_cast<std::size_t>(caret);
  while (start > 0) {
    const char32_t c = chars[start - 1];
    if (c == U'@') break;
    if (isSpace(c)) return std::nullopt;
    --start;
  }
  if (start == 0) return std::nullopt;  // no "@" before the caret
  const std::size_t at = start - 1;
  // Keeps addresses from opening the list: in "a@b" a letter precedes the "@".
  if (at > 0 && !isSpace(chars[at - 1])) return std::nullopt;
  return encode(chars.substr(start, static_cast<std::size_t>(caret) - start));
}

MemberList mentionCandidates(const MemberList& members, const std::string& query, const std::string& selfId) {
  const std::string folded = core::foldSearchText(query);
  MemberList out;
  for (const auto& member : members) {
    if (out.size() == kComposerMemberRows) break;
    if (member.first.id == selfId) continue;
    // A member without a name counts as having an empty one, so only an empty folded query finds
    // it.
    if (core::foldSearchText(member.first.name.value_or("")).find(folded) == std::string::npos) continue;
    out.push_back(member);
  }
  return out;
}

TextEdit insertMention(const std::string& text, long caret, const std::string& name) {
  const std::u32string chars = decode(text);
  // A caret outside the text counts as its end.
  const std::size_t end = caret < 0 || static_cast<std::size_t>(caret) > chars.size() ? chars.size()
                                                                                      : static_cast<std::size_t>(caret);
  const std::size_t at = chars.substr(0, end).rfind(U'@');
  // With no "@" before the caret, the mention is inserted at the caret. For "hi @an", caret 6 and
  // name "Lan", from is 3, the text becomes "hi @Lan " and the caret 3 + 5 = 8.
  const std::size_t from = at == std::u32string::npos ? end : at;
  const std::u32string inserted = U"@" + decode(core::trimmedText(name)) + U" ";
  const std::u32string result = chars.substr(0, from) + inserted + chars.substr(end);
  return {encode(result), static_cast<long>(from + inserted.size())};
}

std::string mentionStarter(const std::string& text) {
  if (text.empty() || text.back() == ' ' || text.back() == '\n') return "@";
  // The space lets mentionQuery accept the "@", which it refuses directly after a letter.
  return " @";
}

std::string appendedText(const std::string& text, const std::string& snippet) {
  const std::string piece = core::trimmedText(snippet);
  if (text.empty() || text.back() == ' ' || text.back() == '\n') return text + piece;
  return text + " " + piece;
}

}  // namespace qv::chat
