/*
 * Requests a reply suggestion for one conversation and publishes the stages as states: loading at
 * once, then options or an error. fetch takes a number from the counter and gives it to the
 * request's callback; answered and failed compare it with the counter before they publish. clear
 * raises the counter as well, so a late answer cannot refill a state that was emptied.
 */
#include "app/ai/assist/suggest/suggest_notifier.h"

#include <exception>

#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"

namespace qv::ai {

namespace {

// An id sent as the number 42 becomes "42"; null and other types give an empty string.
std::string textOrNumber(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return value.dump();
  return "";
}

}  // namespace

ReplySuggestionNotifier::ReplySuggestionNotifier(std::string conversationId,
                                                 std::shared_ptr<const server::ApiClient> api)
    : ValueNotifier(ReplySuggestionState{}), conversationId_(std::move(conversationId)), api_(std::move(api)) {}

// An answer still on its way finds a newer number, and its callback no holder.
ReplySuggestionNotifier::~ReplySuggestionNotifier() { ++counter_; }

void ReplySuggestionNotifier::fetch(const SuggestionRequest& request) {
  const int number = ++counter_;
  set(value().copyWith(true, {.forMessageId = request.messageId ? request.messageId : value().forMessageId,
                              .clearError = true}));
  Json params = {{"conversation_id", conversationId_}};
  if (request.messageId) params["message_id"] = *request.messageId;
  if (request.force) params["force"] = true;
  if (const std::string extra = core::trimmedText(request.extra); !extra.empty()) params["extra"] = extra;
  params["_slow"] = true;
  // The loading state is already out, so a missing client has to end it with an error.
  if (!api_) {
    failed(number, core::translateText("Chưa đăng nhập"));
    return;
  }
  // The request must not keep the notifier alive. weak_from_this needs a shared_ptr as owner,
  // which the provider below makes.
  std::weak_ptr<ReplySuggestionNotifier> weak = weak_from_this();
  const std::optional<std::string> messageId = request.messageId;
  server::callAiApi(*api_, "suggest_reply", std::move(params), [weak, number, messageId](server::Outcome outcome) {
    auto self = weak.lock();
    if (!self) return;
    if (!outcome.ok()) {
      self->failed(number, server::errorText(*outcome.failure));
      return;
    }
    // An exception while the answer is read becomes an error state, so loading ends in that case
    // too.
    try {
      self->answered(number, messageId, outcome.value);
    } catch (const std::exception& e) {
      self->failed(number, server::errorText(e.what()));
    }
  });
}

void ReplySuggestionNotifier::answered(int number, const std::optional<std::string>& messageId, const Json& answer) {
  if (number != counter_) return;
  ParsedReplySuggestion parsed = parseReplySuggestion(answer);
  const Json body = answer.is_object() ? answer : Json::object();
  // The id named in the answer wins over the one asked for; with neither, an empty id is
  // published.
  std::string forId = textOrNumber(body.value("for_message_id", Json()));
  if (forId.empty() && messageId) forId = *messageId;
  std::vector<std::string> context;
  if (const auto list = body.find("context"); list != body.end() && list->is_array()) {
    for (const Json& item : *list) {
      // Null and nested items say nothing to a reader.
      if (item.is_string() || item.is_number() || item.is_boolean()) {
        std::string line = item.is_string() ? item.get<std::string>() : item.dump();
        if (!line.empty()) context.push_back(std::move(line));
      }
    }
  }
  // Taken before the options are moved out of parsed below. An answer without options counts as an
  // error even if it brings knowledge or facts; one with options clears an earlier error.
  const bool none = parsed.options.empty();
  set(value().copyWith(
      false, {.forMessageId = forId,
              .options = std::move(parsed.options),
              .knowledge = std::move(parsed.knowledge),
              .facts = std::move(parsed.facts),
              .knowledgeSearched = parsed.knowledgeSearched,
              .summary = textOrNumber(body.value("summary", Json())),
              .context = std::move(context),
              .providerLabel = providerLabelOf(body),
              .error = none ? std::optional(core::translateText("AI không trả về phương án nào")) : std::nullopt,
              .clearError = !none}));
}

void ReplySuggestionNotifier::failed(int number, const std::string& text) {
  if (number != counter_) return;
  set(value().copyWith(false, {.error = std::optional<std::string>(text)}));
}

void ReplySuggestionNotifier::clear() {
  ++counter_;
  set(ReplySuggestionState{});
}

const HolderFamily<std::shared_ptr<ReplySuggestionNotifier>> replySuggestionProvider{
    "replySuggestionProvider", [](Ref& ref, const std::string& id) {
      return std::make_shared<ReplySuggestionNotifier>(id, ref.watch(session::apiClientProvider));
    }};

}  // namespace qv::ai
