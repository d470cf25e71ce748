// Keeps a handle that stops something when cancelled (a watched query, a subscription) for as
// long as the computing holder's value stands: until it computes again or its scope is disposed.
#pragma once

#include <memory>
#include <utility>

#include "engine/toolkit/toolkit_holder.h"

namespace qv {

template <class Handle>
void keepWhileComputed(Ref& ref, Handle handle) {
  auto kept = std::make_shared<Handle>(std::move(handle));
  ref.onDispose([kept] { kept->cancel(); });
}

}  // namespace qv
