// The composer's text rules without widgets: the "/" template query, the "@" member query and
// its candidates, inserting a mention, the "@" button and appending a snippet. Offsets are in
// characters (not bytes), as the text field counts them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/chat/messages/messages_quick_replies.h"
#include "app/chat/sync/chat_state_rows.h"

namespace qv::chat {

inline constexpr std::size_t kComposerTemplateRows = 5;
inline constexpr std::size_t kComposerMemberRows = 6;


// The query after the first "/" when the whole text starts with "/" and holds no whitespace.
std::optional<std::string> quickReplyQuery(const std::string& text);
// The first templates (in their order) that match the query.
std::vector<QuickReply> quickReplyMatches(const std::vector<QuickReply>& templates, const std::string& query);

// The characters after an "@" that starts the text or follows whitespace, up to the caret;
// none when there is no such "@" or the caret lies beyond the text.
std::optional<std::string> mentionQuery(const std::string& text, long caret);
// The members whose folded names hold the folded query, in order, never selfId, at most six.
MemberList mentionCandidates(const MemberList& members, const std::string& query, const std::string& selfId);

struct TextEdit {
  std::string text;
  long caret = 0;
  bool operator==(const TextEdit&) const = default;
};
// The last "@" before the caret and what follows it up to the caret become "@", the trimmed
// name and one space; the text after the caret stays.
TextEdit insertMention(const std::string& text, long caret, const std::string& name);
// What the "@" button inserts: "@" after nothing, a space or a line break, else " @".
std::string mentionStarter(const std::string& text);
// The trimmed snippet after the text, one space between them unless the text ends in one.
std::string appendedText(const std::string& text, const std::string& snippet);

}  // namespace qv::chat
