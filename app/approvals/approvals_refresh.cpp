/*
 * Reads the counter, then stores one more: from 4 it stores 5 and returns 4.
 */
#include "app/approvals/approvals_refresh.h"

namespace qv::approvals {

int bumpApprovalsRefresh(Scope& scope) {
  const int previous = scope.read(approvalsRefreshProvider);
  scope.set(approvalsRefreshProvider, previous + 1);
  return previous;
}

}  // namespace qv::approvals
