/*
 * Turns one AI request and its answer into plain values, and suggested lines into a checklist to
 * save. askAiNeedsQuestion and askAiParams trim the question in the same way, so a question the
 * first finds blank is one the second leaves out. readAskAiAnswer checks that a list or map really
 * is one before reading into it, so an incomplete answer leaves those fields at their defaults. No
 * state is kept between calls.
 */
#include "app/tasks/tasks_ask_ai.h"

#include "app/tasks/tasks_checklist_actions.h"
#include "app/tasks/tasks_detail_values.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_values.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

Json askAiParams(const std::string& idKey, const Json& id, const std::string& mode, const std::string& question,
                 const std::string& providerId) {
  Json params = Json::object();
  params[idKey] = id;
  params["mode"] = mode;
  const std::string trimmed = trimmedText(question);
  if (!trimmed.empty()) params["question"] = trimmed;
  if (!providerId.empty()) params["provider_id"] = providerId;
  params[kAskAiSlowMarker] = true;
  return params;
}

// Modes other than "ask" may go out with a blank question; askAiParams then omits the key.
bool askAiNeedsQuestion(const std::string& mode, const std::string& question) {
  return mode == "ask" && trimmedText(question).empty();
}

AskAiAnswer readAskAiAnswer(const Json& answer) {
  AskAiAnswer read;
  read.content = jsonTextForm(memberOf(answer, "content"));
  const Json& items = memberOf(answer, "items");
  if (items.is_array()) {
    for (const Json& item : items) read.items.push_back(jsonTextForm(item));
  }
  const Json& provider = memberOf(answer, "provider");
  if (provider.is_object()) {
    std::string line = jsonTextForm(memberOf(provider, "name")) + " · " + jsonTextForm(memberOf(provider, "model"));
    // A token count sent as text is ignored, as is one of 0 or less.
    const Json& tokens = memberOf(answer, "tokens");
    if (tokens.is_number() && tokens.get<double>() > 0) line += " · " + formatQuantity(tokens) + " token";
    read.providerLine = std::move(line);
  }
  return read;
}

std::vector<Json> aiProviderEntries(const std::optional<Json>& bootstrap) {
  if (!bootstrap) return {};
  return mapListAt(*bootstrap, "providers");
}

Json checklistWithAiItems(const std::vector<Json>& checklist, const std::vector<std::string>& titles) {
  Json list = stripChecklistPreviews(checklist);
  // Taken before the loop because list grows inside it: with 3 items and two titles, the new ones
  // get orders 3 and 4.
  const std::size_t start = list.size();
  for (std::size_t j = 0; j < titles.size(); ++j) {
    list.push_back(Json{{"title", titles[j]},
                        {"completed", false},
                        {"order", start + j},
                        {"assigned_to", ""},
                        {"assigned_to_name", ""},
                        {"cl_due_date", ""},
                        {"needs_approval", false},
                        {"approver_id", ""},
                        {"approver_name", ""}});
  }
  return list;
}

}  // namespace qv::tasks
