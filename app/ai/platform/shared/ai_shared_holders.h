// The AI screens' settable state of the open account: the review list's filter, the open
// assistant session and the AI last chosen for writing. Each lives as long as the account's scope.
#pragma once

#include <optional>
#include <string>

#include "engine/toolkit/toolkit_holder.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

// {"status", "days", "page"} and, once the user searched, "q"; the review list screen changes it.
inline const StateHolder<Json> aiReviewFilterProvider{"aiReviewFilterProvider",
                                                      Json{{"status", "pending"}, {"days", 7}, {"page", 1}}};
// The id of the open assistant session, or none.
inline const StateHolder<std::optional<std::string>> selectedAssistantSessionProvider{
    "selectedAssistantSessionProvider", std::nullopt};
// "cli:" + an engine or "srv:" + a server id: the AI most recently chosen elsewhere for writing.
inline const StateHolder<std::optional<std::string>> writerAiChoiceProvider{"writerAiChoiceProvider", std::nullopt};

}  // namespace qv::ai
