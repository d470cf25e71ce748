// The module summaries of shell_holders.h: each loads its module's small answer when first
// observed and again when its refresh counter changes or it is invalidated; while it reloads its
// observers keep the previous value. No summary ever holds an error: a denied module is none, a
// failure gives the kept answer (shell_module_access.h). Care and approvals also load again
// 120 s after each load. A load's call is sent at the end of the main-loop turn, so reasons to
// reload that arrive together give one call.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/approvals/approvals_refresh.h"
#include "app/shell/shell_holders.h"

namespace qv::shell {

// Care and approvals counts go stale on the server without any event: look again this often.
inline constexpr std::int64_t kSummaryRecheckMs = 120'000;

inline constexpr const char* kSummaryTaskModulePath = "api/v1/app/api-task";
inline constexpr const char* kSalesModulePath = "api/v1/app/api-sales";
inline constexpr const char* kCareModulePath = care::kCareModulePath;
inline constexpr const char* kApprovalModulePath = "api/v1/app/api-approval";
inline constexpr const char* kDocumentModulePath = "api/v1/app/api-document";
inline constexpr const char* kChannelModulePath = "api/v1/app/api-channel";
inline constexpr const char* kAdsModulePath = "api/v1/app/api-ads";
inline constexpr const char* kMktoolsModulePath = "api/v1/app/api-mktools";

// The answer when its flag (such as "can_view") is the JSON value true, else none.
Summary onlyWhenFlag(const Summary& answer, std::string_view flag);

// The care module's summary for careSummaryProvider, which each account scope computes with it.
Summary loadCareSummary(Ref& ref);

// The task module's summary for taskBootstrapProvider, which each account scope computes with it.
Summary loadTaskBootstrap(Ref& ref);
// The channel module's "bootstrap" for channelsSummaryProvider, computed the same way.
Summary loadChannelsSummary(Ref& ref);
// The sales module's summary for salesSummaryProvider, the same way: the answer is kept in the
// sales store and names the default store; offline, the kept copy.
Summary loadSalesSummary(Ref& ref);

// The documents module's "doc_bootstrap" for documentsSummaryProvider, computed the same way.
Summary loadDocumentsSummary(Ref& ref);
// The connections answer (api-connect "bootstrap", module key "connect"); it reloads with the
// documents counter and marks the account's first answer (connectBootstrapAnsweredProvider).
Summary loadConnectBootstrap(Ref& ref);

// The counters' bumps, each the previous value: the documents', AI's, approvals' and sales' own.
using documents::bumpDocumentsRefresh;
using ai::bumpAiRefresh;
using approvals::bumpApprovalsRefresh;
using sales::bumpSalesRefresh;

}  // namespace qv::shell
