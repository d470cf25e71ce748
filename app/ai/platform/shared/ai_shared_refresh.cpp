/*
 * Reads an account counter and writes it back one higher: a counter at 4 becomes 5 and the call
 * returns 4.
 */
#include "app/ai/platform/shared/ai_shared_refresh.h"

namespace qv::ai {

namespace {

int bump(Scope& scope, const StateHolder<int>& counter) {
  const int previous = scope.read(counter);
  scope.set(counter, previous + 1);
  return previous;
}

}  // namespace

int bumpAiRefresh(Scope& scope) { return bump(scope, aiRefreshProvider); }

int bumpAiAssistRefresh(Scope& scope) { return bump(scope, aiAssistRefreshProvider); }

}  // namespace qv::ai
