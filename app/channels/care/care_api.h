// The care screens' road to the server's care module, and the holders they share with the shell:
// the module's summary (counts for the chips and the rail) and the counter that reloads it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/server/server_outcome.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::care {

inline constexpr const char* kCareModulePath = "api/v1/app/api-care";

// A change is the signal to load the summary again.
extern const StateHolder<int> careRefreshProvider;
// The module's "overview" answer, or none when the module is not available. The shell computes it
// for each account; a scope without that reads none.
extern const Holder<std::optional<Json>> careSummaryProvider;

// What carries a care call instead of the account's API client: a stand-in that hands in answers
// (the benchmarks' pages). None in the application.
using CareCall = std::function<void(const std::string& action, Json params, server::OutcomeCallback done)>;
extern const StateHolder<std::shared_ptr<const CareCall>> careCallProvider;

// Sends action with params (an object; anything else is sent as {}) through the open account's
// API client; done gets the outcome on the interface thread, failures unchanged.
void callCareApi(Scope& scope, const std::string& action, Json params, server::OutcomeCallback done);

// Raises careRefreshProvider by one and returns the value it had.
int bumpCareRefresh(Scope& scope);

}  // namespace qv::care
