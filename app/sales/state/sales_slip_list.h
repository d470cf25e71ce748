// The export slip list's state in the account: the chosen state and search, which outlive the
// tab, and the list answer, loaded while a screen shows it.
#pragma once

#include <optional>
#include <string>

#include "engine/toolkit/toolkit_holder.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

inline const StateHolder<std::string> exportSlipStateProvider{"exportSlipStateProvider", "pending"};
// Trimmed by whoever sets it.
inline const StateHolder<std::string> exportSlipQueryProvider{"exportSlipQueryProvider", ""};

// The list as shown: the last answer (kept while a newer load runs), or the failure of the
// newest load.
struct ExportSlipsLoad {
  std::optional<Json> answer;
  std::optional<std::string> error;
  bool loading = true;
  bool operator==(const ExportSlipsLoad&) const = default;
};
// "export_slips" with the chosen state and search; again whenever they, the refresh counter or
// the API client change. The search field holds its text back until typing pauses.
extern const Holder<ExportSlipsLoad> exportSlipsProvider;

}  // namespace qv::sales
