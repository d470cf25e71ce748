/*
 * Turns changes of a conversation's messages, or its switch going on, into one delayed request for
 * a suggestion. check picks the message and restarts the single timer; fire then asks the
 * conversation's notifier, whose state it reads only at that moment, as it may have changed during
 * the wait.
 */
#include "app/ai/assist/suggest/suggest_auto_trigger.h"

#include "app/ai/assist/suggest/suggest_notifier.h"
#include "app/ai/assist/suggest/suggest_pick.h"

namespace qv::ai {

ReplySuggestionAutoTrigger::ReplySuggestionAutoTrigger(Scope& scope, std::string conversationId, Sources sources)
    : scope_(scope), id_(std::move(conversationId)), sources_(sources) {}

void ReplySuggestionAutoTrigger::start() {
  // Dropping the old subscriptions first keeps a second start from checking each change twice.
  stop();
  subscriptions_.push_back(scope_.listen(sources_.messages,
                                         [this](const std::optional<std::vector<store::MessageRow>>& messages) {
                                           check(messages);
                                         }));
  subscriptions_.push_back(scope_.listen(sources_.enabled, [this](const bool& on) {
    if (on) check(scope_.read(sources_.messages));
  }));
  // Kept loaded, so a check reads the members at once.
  subscriptions_.push_back(scope_.listen(sources_.members, [](const chat::MemberList&) {}));
}

void ReplySuggestionAutoTrigger::stop() {
  timer_.cancel();
  subscriptions_.clear();
}

void ReplySuggestionAutoTrigger::check(const std::optional<std::vector<store::MessageRow>>& messages) {
  if (!messages || !scope_.read(sources_.enabled)) return;
  const std::optional<std::string> picked =
      pickSuggestionMessage(*messages, scope_.read(sources_.members), scope_.read(sources_.selfId));
  if (!picked || picked == lastAsked_) return;
  timer_.start(kDelayMs, [this, id = *picked] { fire(id); });
}

void ReplySuggestionAutoTrigger::fire(const std::string& messageId) {
  const auto notifier = scope_.read(replySuggestionProvider(id_));
  const ReplySuggestionState& state = notifier->value();
  // A request under way or options already held for this message make another one needless;
  // lastAsked_ is left alone, so a later check can pick the message again.
  if (state.forMessageId == messageId && (state.loading || !state.options.empty())) return;
  lastAsked_ = messageId;
  notifier->fetch({.messageId = messageId});
}

}  // namespace qv::ai
