// The documents area's refresh counter and module summary. Every change a documents screen makes
// raises the counter; loaders watch it or take it as their cache scope, so they fetch at once.
#pragma once

#include <optional>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::documents {

inline const StateHolder<int> documentsRefreshProvider{"documentsRefreshProvider", 0};
// Raises the counter by one (the module summary reloads with it); the previous value.
int bumpDocumentsRefresh(Scope& scope);

// The documents module's "doc_bootstrap" answer (its "stats" map holds "total"), or none when the
// module is not available. Each account scope computes it (the shell's module access); alone it
// is none.
extern const Holder<std::optional<Json>> documentsSummaryProvider;

}  // namespace qv::documents
