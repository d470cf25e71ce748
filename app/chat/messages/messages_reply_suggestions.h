// Stand-in for the AI reply suggestions of a customer conversation until they are built: it keeps
// only the loading flag, the description of the AI last used and the requests asked of it.
#pragma once

#include <memory>
#include <string>

#include "engine/toolkit/toolkit_holder_family.h"
#include "engine/toolkit/toolkit_notifier.h"

namespace qv::chat {

struct ReplySuggestionState {
  bool loading = false;
  std::string aiDescription;  // provider and model joined by " · "; empty when none
  int requests = 0;           // suggestions asked for so far
  int forcedRequests = 0;
  bool operator==(const ReplySuggestionState&) const = default;
};

class ReplySuggestionNotifier : public ValueNotifier<ReplySuggestionState> {
 public:
  ReplySuggestionNotifier() : ValueNotifier(ReplySuggestionState{}) {}
  // Records the request; the suggestions themselves are not made yet.
  void fetch(bool force);
};

extern const HolderFamily<std::shared_ptr<ReplySuggestionNotifier>> replySuggestionProvider;

}  // namespace qv::chat
