// The signing history without widgets: the status filter and search text of the open account,
// the "sign_history" loader (a search waits until the text has rested), and how one session is
// shown (status label and colour, extension badge, time).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::signing {

// A search stands still this long before the history is asked again.
inline constexpr std::int64_t kSignHistorySearchPauseMs = 280;

// "" (all), "signed", "pending" or "failed".
inline const StateHolder<std::string> signHistoryStatusProvider{"signHistoryStatusProvider", ""};
// Trimmed as typed.
inline const StateHolder<std::string> signHistoryQueryProvider{"signHistoryQueryProvider", ""};

struct SignHistoryLoad {
  bool loading = true;
  std::optional<Json> answer;  // the last answer ("items", "total"); none after a failure
  bool operator==(const SignHistoryLoad&) const = default;
};
// "sign_history" for the filter and the search; reloads with the documents refresh counter. The
// earlier answer stays while the next loads.
extern const Holder<SignHistoryLoad> signHistoryProvider;

// "status" when chosen, "q" (trimmed) when not empty.
Json signHistoryParams(const std::string& status, const std::string& query);
// The object items of the answer's "items", in order.
std::vector<Json> signHistoryItems(const SignHistoryLoad& load);
// The answer's "total" as text; "" while unknown.
std::string signHistoryTotal(const SignHistoryLoad& load);

// A status's label and colour; a status outside the table shows itself without a colour (the
// palette's muted one).
struct SignHistoryStatusStyle {
  std::string label;
  std::optional<ui::AppColor> colour;
};
SignHistoryStatusStyle signHistoryStatusStyle(const std::string& status);
// "pending" and "pending_client" can be finished or cancelled.
bool signHistoryIsPending(const std::string& status);

// The extension in upper case, its first 4 characters when longer.
std::string extensionBadgeText(const std::string& extension);
// "signed_at", else "created_at", in local time as "HH:mm dd/MM/yyyy"; "" when neither parses.
std::string signHistoryTimeText(const Json& session);
// The name the signed copy opens under: "signed_file_name", else "file_name".
std::string signedCopyNameOf(const Json& session);

// The filter and search, kept by the account.
std::vector<HolderOverride> signingAccountLocals();

}  // namespace qv::signing
