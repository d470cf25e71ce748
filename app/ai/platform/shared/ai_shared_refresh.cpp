#include "app/ai/platform/shared/ai_shared_refresh.h"

namespace qv::ai {

int bumpAiRefresh(Scope& scope) {
  const int previous = scope.read(aiRefreshProvider);
  scope.set(aiRefreshProvider, previous + 1);
  return previous;
}

}  // namespace qv::ai
