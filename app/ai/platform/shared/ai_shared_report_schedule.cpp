/*
 * Checks a report schedule, turns it into request parameters and saves it. saveAiReportSchedule
 * stops at the first problem aiReportScheduleProblem finds; otherwise the map from
 * aiReportScheduleParams is sent, and success raises the assistant counter before done runs.
 */
#include "app/ai/platform/shared/ai_shared_report_schedule.h"

#include <utility>

#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/ai/platform/shared/ai_shared_account_call.h"
#include "app/server/server_api_errors.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

using core::translateText;

std::optional<std::string> aiReportScheduleProblem(const AiReportScheduleForm& form) {
  // Tested before the weekdays, so a form lacking both reports the project first. Kind "mine"
  // needs no project.
  if (form.kind == "project" && jsonTextForm(form.projectId).empty()) return translateText("Chọn dự án");
  if (form.weekdays.empty()) return translateText("Chọn ít nhất một ngày trong tuần");
  return std::nullopt;
}

Json aiReportScheduleParams(const AiReportScheduleForm& form) {
  Json params = Json::object();
  if (form.schedule.is_object()) {
    const auto id = form.schedule.find("id");
    // The id goes back as the JSON value it came as. A new schedule sends no "id" key at all.
    if (id != form.schedule.end() && !jsonTextForm(*id).empty()) params["id"] = *id;
  }
  params["kind"] = form.kind;
  // A project chosen before switching to "mine" stays in the form but is not sent.
  if (form.kind == "project") params["project_id"] = form.projectId;
  params["mode"] = form.mode;
  params["enabled"] = form.enabled;
  params["hour"] = form.hour;
  params["minute"] = form.minute;
  Json weekdays = Json::array();
  // The set iterates in ascending order without duplicates: days added as 5, 1, 3 are sent as [1,
  // 3, 5].
  for (int day : form.weekdays) weekdays.push_back(day);
  params["weekdays"] = std::move(weekdays);
  Json recipients = Json::array();
  for (const ReportRecipient& recipient : form.recipients) recipients.push_back(recipient.id);
  params["recipient_ids"] = std::move(recipients);
  params["note"] = core::trimmedText(form.note);
  params["provider_id"] = form.providerId;
  return params;
}

void saveAiReportSchedule(Scope& scope, const AiReportScheduleForm& form,
                          std::function<void(std::optional<std::string> problem)> done) {
  // Here done runs before this function returns, and nothing is sent.
  if (std::optional<std::string> problem = aiReportScheduleProblem(form)) {
    done(std::move(problem));
    return;
  }
  LiveAccount account(scope);
  // The parameters are built now, so form need not outlive this call.
  callAssistFor(scope, "schedule_save", aiReportScheduleParams(form),
                [account, done = std::move(done)](server::Outcome outcome) {
                  if (!outcome.ok()) {
                    done(server::errorText(*outcome.failure));
                    return;
                  }
                  // The account may have closed while the request ran; the counter is then left
                  // alone, but done still reports the save.
                  if (account.live()) bumpAiAssistRefresh(*account.scope);
                  done(std::nullopt);
                });
}

}  // namespace qv::ai
