// The approvals inbox's state of the open account (its choices survive leaving the section), the
// list loader and the one road to the approvals module.
#pragma once

#include <optional>
#include <string>

#include "app/approvals/approvals_refresh.h"
#include "app/server/server_cached_read.h"
#include "app/server/server_outcome.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::approvals {

// "Xem tất cả": decided requests are listed too.
inline const StateHolder<bool> approvalsShowAllProvider{"approvalsShowAllProvider", false};
// "all" or a type key.
inline const StateHolder<std::string> approvalsTypeFilterProvider{"approvalsTypeFilterProvider", "all"};
// The search text as typed.
inline const StateHolder<std::string> approvalsSearchProvider{"approvalsSearchProvider", ""};

// The list as last loaded: the answer map (kept while a new load runs and beside a failure), the
// failure text of the newest load, and whether a load runs.
using ApprovalsListLoad = server::AnswerLoad;
// Watches the refresh counter (the cache scope), the show-all flag and the API client.
extern const Holder<ApprovalsListLoad> approvalsListProvider;

// One action of the approvals module with the open account's client.
void callApprovalApi(Scope& scope, const std::string& action, Json params, server::OutcomeCallback done);

// Raises the task counter too when the item is a task or a checklist line, so an open task agrees.
void bumpAfterDecision(Scope& scope, const Json& item);

}  // namespace qv::approvals
