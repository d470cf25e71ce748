// The connected screens' holders that belong to the open account.
#pragma once

#include <vector>

#include "engine/toolkit/toolkit_scope.h"

namespace qv::documents {

// The connections answer's first-answer mark and the Drive browser's place (view, path, search,
// grid), each kept per account so a reopened screen comes back where it was.
std::vector<HolderOverride> connectAccountLocals();

}  // namespace qv::documents
