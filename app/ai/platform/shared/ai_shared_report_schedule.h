// Saving a scheduled AI report: what the schedule dialog holds, the checks before sending, and
// "schedule_save" with its parameters in their order.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

struct ReportRecipient {
  Json id;  // as the staff list gives it
  std::string name;
  bool operator==(const ReportRecipient&) const = default;
};

// The fields of the schedule dialog.
struct AiReportScheduleForm {
  Json schedule;  // the schedule being edited, null for a new one
  std::string kind = "project";  // "project" or "mine"
  Json projectId;  // null until a project is chosen
  std::string mode = "report";  // "report", "risks" or "plan"
  bool enabled = true;
  int hour = 8;
  int minute = 0;
  std::set<int> weekdays;  // 1 Monday .. 7 Sunday
  std::vector<ReportRecipient> recipients;  // in the order they were added
  std::string note;
  std::string providerId;  // "" for the company's default AI
};

// "Chọn dự án" or "Chọn ít nhất một ngày trong tuần" (translated), or none when it can be sent.
std::optional<std::string> aiReportScheduleProblem(const AiReportScheduleForm& form);
// "id" (an edited schedule's), "kind", "project_id" (kind "project" only), "mode", "enabled",
// "hour", "minute", "weekdays" ascending, "recipient_ids", "note" trimmed, "provider_id".
Json aiReportScheduleParams(const AiReportScheduleForm& form);
// The dialog's save step: done gets none once saved (the assistant counter is raised), else the
// text to show in the dialog. It never fails otherwise.
void saveAiReportSchedule(Scope& scope, const AiReportScheduleForm& form,
                          std::function<void(std::optional<std::string> problem)> done);

}  // namespace qv::ai
