// The warehouse export slips' rules without a window: the states, the texts of a row and of the
// slip dialog, and what one step confirms of the batches the server plans for a line.
#pragma once

#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::sales {

// A slip's state code with its chip label (untranslated), in the order the chips show them.
struct SlipStateChoice {
  const char* code;
  const char* label;
};
const std::vector<SlipStateChoice>& exportSlipStates();
inline constexpr const char* kSlipPending = "pending";
// How many slips one list request asks for; the list has no pages.
inline constexpr int kExportSlipLimit = 60;
// The search field's pause before its text goes to the server.
inline constexpr int kExportSlipSearchPauseMs = 280;

// The "export_slips" parameters: "state", "q" only when the trimmed search is not empty, "limit".
Json exportSlipsParams(const std::string& state, const std::string& query);

// The pill's text: "state_label", else "state".
std::string slipStateLabel(const Json& slip);
bool slipIsPending(const Json& slip);
// The "order_item_id" of a line as text; empty when missing.
std::string slipLineId(const Json& line);
int slipLineCount(const Json& slip);
// Lines whose "pick_confirmed" is not true.
int unpickedLineCount(const Json& slip);
// "display_at", else "created_at", else empty.
std::string slipTimeText(const Json& slip);
// A row's second line: "Đơn {p}", the customer, the store and "{p} dòng", joined with " · ".
std::string slipRowDetail(const Json& row);
// The dialog's line under its title, parts joined with "  ·  ".
std::string slipHeaderDetail(const Json& slip);

// The dialog's progress banner of a pending slip with lines; ready when the server takes the
// confirmation now.
struct SlipBanner {
  bool shown = false;
  bool ready = false;
  std::string text;
};
SlipBanner slipBanner(const Json& slip);
// The text beside the buttons of a pending slip; empty when there is none.
std::string slipHint(const Json& slip);

// What the one-step confirmation sends as "lines": the "current_lines" of plan whose "qty" reads
// above 0, each {"lot_id", "qty"} exactly as the server sent them.
Json plannedPickLines(const Json& plan);
// The refusal when plannedPickLines is empty: the plan's "lots_empty_reason", else a fixed text.
std::string noPlannedLotsText(const Json& plan);

// "3×2.5 + 1×1.2" for a line's "cut_plan"; empty without entries.
std::string cutPlanText(const Json& cutPlan);

}  // namespace qv::sales
