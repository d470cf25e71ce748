/*
 * Counts suggestion requests: fetch() raises the counters on a copy of the state and sets it once,
 * leaving the other fields alone.
 */
#include "app/chat/messages/messages_reply_suggestions.h"

namespace qv::chat {

void ReplySuggestionNotifier::fetch(bool force) {
  ReplySuggestionState next = value();
  ++next.requests;
  if (force) ++next.forcedRequests;
  set(next);
}

const HolderFamily<std::shared_ptr<ReplySuggestionNotifier>> replySuggestionProvider{
    "replySuggestionProvider", [](Ref&, const std::string&) { return std::make_shared<ReplySuggestionNotifier>(); }};

}  // namespace qv::chat
