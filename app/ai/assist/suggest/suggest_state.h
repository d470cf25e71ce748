// What the AI proposes for a customer's message: reply options, the knowledge snippets and facts
// they rest on, and the answer of "suggest_reply" read into them. Plain values, no widgets.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::ai {

struct ReplyOption {
  std::string label;
  std::string text;
  std::string why;
  std::vector<int> sources;  // numbers of snippets of the same answer
  bool operator==(const ReplyOption&) const = default;
};

struct KnowledgeSnippet {
  int no = 0;
  std::string title;
  std::string snippet;
  bool operator==(const KnowledgeSnippet&) const = default;
};

struct KnowledgeFact {
  std::string text;
  int source = 0;
  bool operator==(const KnowledgeFact&) const = default;
};

// The fields copyWith replaces; an absent one keeps its value.
struct ReplySuggestionChanges {
  std::optional<std::optional<std::string>> forMessageId{};
  std::optional<std::vector<ReplyOption>> options{};
  std::optional<std::vector<KnowledgeSnippet>> knowledge{};
  std::optional<std::vector<KnowledgeFact>> facts{};
  std::optional<bool> knowledgeSearched{};
  std::optional<std::string> summary{};
  std::optional<std::vector<std::string>> context{};
  std::optional<std::string> providerLabel{};
  std::optional<std::optional<std::string>> error{};
  bool clearError = false;  // error none, whatever error says
};

// One conversation's suggestion; replaced as a whole on every change.
struct ReplySuggestionState {
  std::optional<std::string> forMessageId;
  bool loading = false;
  std::vector<ReplyOption> options;
  std::vector<KnowledgeSnippet> knowledge;
  std::vector<KnowledgeFact> facts;
  bool knowledgeSearched = false;  // the answer's "knowledge" was a list, even an empty one
  std::string summary;
  std::vector<std::string> context;
  std::string providerLabel;  // name and model joined by " · "
  std::optional<std::string> error;

  ReplySuggestionState copyWith(bool loading, const ReplySuggestionChanges& changes = {}) const;
  bool operator==(const ReplySuggestionState&) const = default;
};

struct ParsedReplySuggestion {
  std::vector<KnowledgeFact> facts;
  std::vector<KnowledgeSnippet> knowledge;
  bool knowledgeSearched = false;
  std::vector<ReplyOption> options;
};

// Entries that are not objects, empty texts and citations of snippets the answer does not hold
// are left out. A null answer reads as an empty object.
ParsedReplySuggestion parseReplySuggestion(const Json& answer);

// A whole number from a JSON number or a numeric text; none for anything else.
std::optional<int> jsonWholeNumber(const Json& value);
// "name · model" of the answer's "provider", each only when not empty.
std::string providerLabelOf(const Json& answer);

}  // namespace qv::ai
