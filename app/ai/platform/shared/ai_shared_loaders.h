// The shared reads of the AI and assistant modules. Each loader is a holder whose value is an
// AiLoad: the last answer stays while a reload runs and after a failed one, so a screen chooses
// between its spinner, its data and its error panel. Those that follow a refresh counter read the
// server again when it changes; the cached ones show the stored answer at once.
//
// The report dialog's staff and open projects are the task module's reads (tasks::staffListProvider
// and tasks::openProjectsProvider).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_holder_family.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

template <class T>
struct AiLoad {
  std::optional<T> value;  // the last answer read
  std::optional<std::string> error;  // the last read failed with this text (errorText)
  std::optional<int> status;  // and this HTTP status when the server refused it
  bool loading = true;  // a read runs
  // Nothing to show yet: the first read runs.
  bool firstLoad() const { return loading && !value && !error; }
  bool operator==(const AiLoad&) const = default;
};
using AiMapLoad = AiLoad<Json>;
using AiMapListLoad = AiLoad<std::vector<Json>>;

// api-ai "bootstrap" under "ai.bootstrap" (10 s); follows aiRefreshProvider.
extern const Holder<AiMapLoad> aiBootstrapProvider;
// api-ai "publish_options" under "ai.publish_options" (20 s); follows aiRefreshProvider.
extern const Holder<AiMapLoad> publishOptionsProvider;
// api-ai-assist "bootstrap" under "assist.boot" (20 s); follows aiAssistRefreshProvider.
extern const Holder<AiMapLoad> aiAssistBootstrapProvider;
// "sessions": the answer's "sessions" (maps only); follows aiAssistRefreshProvider.
extern const Holder<AiMapListLoad> assistantSessionsProvider;
// By session id: "session_messages" {"session_id"}; an empty answer gives {}. Follows no counter.
extern const HolderFamily<AiMapLoad> assistantSessionMessagesProvider;
// "review_list" with the filter, "page_size" 30 and always "q"; follows aiAssistRefreshProvider
// and aiReviewFilterProvider.
extern const Holder<AiMapLoad> aiReviewListProvider;
// By days (as text): "review_stats" {"days"}; the answer's "data" map, else the answer.
extern const HolderFamily<AiMapLoad> aiReviewStatsByDays;
inline const Holder<AiMapLoad>& aiReviewStatsProvider(int days) { return aiReviewStatsByDays(std::to_string(days)); }
// "schedules": the answer's "schedules" (maps only); follows aiAssistRefreshProvider.
extern const Holder<AiMapListLoad> aiReportSchedulesProvider;

// The parameters "review_list" goes out with: the filter's entries, "page_size" 30, and "q" as
// the filter's own when it holds more than blanks, else "".
Json aiReviewListParams(const Json& filter);

}  // namespace qv::ai
