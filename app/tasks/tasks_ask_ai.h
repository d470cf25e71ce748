// Asking the AI about one task or one project, without widgets: the request an ask sends, the
// answer as the dialog shows it, the AIs that may answer, and the checklist that suggested lines
// are added to. The server writes the answer from the task's or project's own data; no prompt is
// built here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::tasks {

// "task_assist" and "project_assist" make the server run a model: the long time-out.
inline constexpr const char* kAskAiSlowMarker = "_slow";

// The parameters of one ask, in the order they go out: idKey with id as given, "mode", then
// "question" (trimmed) only when it is not blank, "provider_id" only when an AI was chosen, and
// the slow marker (the client drops it before sending).
Json askAiParams(const std::string& idKey, const Json& id, const std::string& mode, const std::string& question,
                 const std::string& providerId);

// A blank question only matters where the question is the whole request.
bool askAiNeedsQuestion(const std::string& mode, const std::string& question);

struct AskAiAnswer {
  std::string content;  // Markdown as received; "" when absent
  std::vector<std::string> items;
  // "name · model", then " · N token" when the answer counted more than 0; none without a
  // "provider" map.
  std::optional<std::string> providerLine;
  bool operator==(const AskAiAnswer&) const = default;
};
AskAiAnswer readAskAiAnswer(const Json& answer);

// The AIs of the assistants' bootstrap ("providers", maps only); none loaded gives none.
std::vector<Json> aiProviderEntries(const std::optional<Json>& bootstrap);

// The checklist as just read, without previews, with each title after it as a new unticked item
// at orders n, n + 1, ... (n the number of items it had).
Json checklistWithAiItems(const std::vector<Json>& checklist, const std::vector<std::string>& titles);

}  // namespace qv::tasks
