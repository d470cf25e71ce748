// The suggestion of one conversation and its requests: fetch asks "suggest_reply" of module
// api-ai, clear drops it. Only the newest request may publish: every fetch, clear and the
// holder's end raise the request counter, and an answer whose number is no longer current is
// dropped, also when it failed. Interface thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/ai/assist/suggest/suggest_state.h"
#include "engine/toolkit/toolkit_holder_family.h"
#include "engine/toolkit/toolkit_notifier.h"

namespace qv::server {
class ApiClient;
}

namespace qv::ai {

struct SuggestionRequest {
  bool force = false;
  std::string extra{};                   // the user's added instructions; sent when not blank
  std::optional<std::string> messageId{};  // the customer message to answer
};

class ReplySuggestionNotifier : public ValueNotifier<ReplySuggestionState>,
                                public std::enable_shared_from_this<ReplySuggestionNotifier> {
 public:
  ReplySuggestionNotifier(std::string conversationId, std::shared_ptr<const server::ApiClient> api);
  ~ReplySuggestionNotifier();

  void fetch(const SuggestionRequest& request = {});
  void clear();
  int requestCounter() const { return counter_; }
  const std::string& conversationId() const { return conversationId_; }

 private:
  void answered(int number, const std::optional<std::string>& messageId, const Json& answer);
  void failed(int number, const std::string& text);

  std::string conversationId_;
  std::shared_ptr<const server::ApiClient> api_;
  int counter_ = 0;
};

// The suggestion of a conversation, by its id; made on first use with the empty state, anew for
// each open session.
extern const HolderFamily<std::shared_ptr<ReplySuggestionNotifier>> replySuggestionProvider;

}  // namespace qv::ai
