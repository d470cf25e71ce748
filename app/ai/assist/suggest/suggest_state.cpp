/*
 * Reads the JSON answer of the suggestion request into plain values and copies a conversation's
 * state with some fields replaced. A key that is missing or of the wrong type gives an empty value
 * or drops that one entry, and the rest is still read. Snippets are read before options and facts,
 * because the numbers gathered from them decide which citations are kept.
 */
#include "app/ai/assist/suggest/suggest_state.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>

#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"

namespace qv::ai {

namespace {

std::string textOf(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return "";
  return found->get<std::string>();
}

// A list item as the text a person reads: strings as they are, numbers and flags written out;
// null and nested values say nothing to a reader and are left out.
std::optional<std::string> itemText(const Json& item) {
  if (item.is_string()) return item.get<std::string>();
  if (item.is_number() || item.is_boolean()) return item.dump();
  return std::nullopt;
}

// The result refers into answer or to the static null, so answer must outlive it. A missing key
// and an answer that is not an object both read as null, which the callers' is_array and is_object
// tests turn away.
const Json& listAt(const Json& answer, const char* key) {
  static const Json none;
  if (!answer.is_object()) return none;
  const auto found = answer.find(key);
  return found == answer.end() ? none : *found;
}

}  // namespace

ReplySuggestionState ReplySuggestionState::copyWith(bool nowLoading, const ReplySuggestionChanges& c) const {
  ReplySuggestionState next = *this;
  next.loading = nowLoading;
  // forMessageId and error are optionals within optionals: the outer one says whether to replace
  // the field, and the inner one may be none, so a change can also empty it.
  if (c.forMessageId) next.forMessageId = *c.forMessageId;
  if (c.options) next.options = *c.options;
  if (c.knowledge) next.knowledge = *c.knowledge;
  if (c.facts) next.facts = *c.facts;
  if (c.knowledgeSearched) next.knowledgeSearched = *c.knowledgeSearched;
  if (c.summary) next.summary = *c.summary;
  if (c.context) next.context = *c.context;
  if (c.providerLabel) next.providerLabel = *c.providerLabel;
  if (c.error) next.error = *c.error;
  if (c.clearError) next.error.reset();
  return next;
}

std::optional<int> jsonWholeNumber(const Json& value) {
  if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(n);
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // 3.0 gives 3 and 3.5 gives none. The range is checked before the cast because converting a
    // double that does not fit an int is undefined.
    if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(d);
  }
  if (value.is_string()) {
    const std::string text = core::trimmedText(value.get<std::string>());
    int n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
  }
  return std::nullopt;
}

ParsedReplySuggestion parseReplySuggestion(const Json& answer) {
  ParsedReplySuggestion out;
  const Json& knowledge = listAt(answer, "knowledge");
  out.knowledgeSearched = knowledge.is_array();
  std::set<int> numbers;
  if (knowledge.is_array()) {
    for (std::size_t i = 0; i < knowledge.size(); ++i) {
      const Json& item = knowledge[i];
      if (!item.is_object()) continue;
      KnowledgeSnippet snippet;
      // A snippet without a readable number takes its position counted from 1, skipped entries
      // included: the third item gets 3 even when the second was not an object.
      snippet.no = jsonWholeNumber(item.value("no", Json())).value_or(static_cast<int>(i) + 1);
      snippet.title = textOf(item, "title");
      if (snippet.title.empty()) snippet.title = core::translateText("Tài liệu");
      snippet.snippet = textOf(item, "snippet");
      numbers.insert(snippet.no);
      out.knowledge.push_back(std::move(snippet));
    }
  }
  if (const Json& options = listAt(answer, "options"); options.is_array()) {
    for (const Json& item : options) {
      if (!item.is_object()) continue;
      ReplyOption option;
      option.text = textOf(item, "text");
      if (option.text.empty()) continue;
      option.label = textOf(item, "label");
      if (option.label.empty()) option.label = core::translateText("Phương án");
      option.why = textOf(item, "why");
      if (const auto sources = item.find("sources"); sources != item.end() && sources->is_array()) {
        for (const Json& source : *sources) {
          const std::optional<int> n = jsonWholeNumber(source);
          // With snippets 1 and 2, the sources [1, "2", 5] become 1 and 2. The option stays even
          // when no citation is left.
          if (n && numbers.count(*n)) option.sources.push_back(*n);
        }
      }
      out.options.push_back(std::move(option));
    }
  }
  if (const Json& facts = listAt(answer, "facts"); facts.is_array()) {
    for (const Json& item : facts) {
      if (!item.is_object()) continue;
      const std::string text = textOf(item, "text");
      const std::optional<int> source = jsonWholeNumber(item.value("source", Json()));
      // Unlike an option, a fact without a valid source is dropped whole, so a kept fact's source
      // is the number of a snippet in out.knowledge.
      if (text.empty() || !source || !numbers.count(*source)) continue;
      out.facts.push_back(KnowledgeFact{text, *source});
    }
  }
  return out;
}

std::string providerLabelOf(const Json& answer) {
  const Json& provider = listAt(answer, "provider");
  if (!provider.is_object()) return "";
  std::string label;
  for (const char* key : {"name", "model"}) {
    const std::optional<std::string> part = itemText(provider.value(key, Json()));
    if (!part || part->empty()) continue;
    // The separator goes in only once label holds something, so a provider with just a model gives
    // the model alone.
    if (!label.empty()) label += " · ";
    label += *part;
  }
  return label;
}

}  // namespace qv::ai
