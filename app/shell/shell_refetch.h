// The reload of the module summaries when the server connection comes back: the service
// refetchModulesWhenOnline (declared in shell_holders.h) follows serverConnectedProvider while
// something observes it; the shell observes it from its first build, which starts its window.
#pragma once

#include <cstdint>
#include <optional>

#include "app/shell/shell_holders.h"

namespace qv::shell {

// A connection first known as up this soon after the service started is the start-up's own
// connection: the summaries are loading already.
inline constexpr std::int64_t kRefetchStartQuietMs = 6'000;

// Whether the change previous -> next of the connection flag reloads: only to true; from false
// always; from not known only when sinceStartMs is at least kRefetchStartQuietMs.
bool shouldRefetchModules(std::optional<bool> previous, std::optional<bool> next, std::int64_t sinceStartMs);

// Invalidates the channels, documents, approvals, care, sales and tasks summaries, in that
// order, then loads the call-centre bootstrap. The marketing pair is left alone.
void refetchModules(Scope& scope);

}  // namespace qv::shell
