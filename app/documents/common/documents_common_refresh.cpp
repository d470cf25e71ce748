/*
 * Raises the documents refresh counter with a read followed by a write, and gives the module
 * summary a default of none for scopes that don't override it.
 */
#include "app/documents/common/documents_common_refresh.h"

namespace qv::documents {

int bumpDocumentsRefresh(Scope& scope) {
  const int previous = scope.read(documentsRefreshProvider);
  scope.set(documentsRefreshProvider, previous + 1);
  return previous;
}

const Holder<std::optional<Json>> documentsSummaryProvider{"documentsSummaryProvider",
                                                           [](Ref&) -> std::optional<Json> { return std::nullopt; }};

}  // namespace qv::documents
