/*
 * Computes layout figures and tap targets for report rows straight from the server's JSON. The
 * functions share no state and can be called in any order. Odd values are clamped, so a bad row
 * still gets a usable layout.
 */
#include "app/tasks/tasks_project_report.h"

#include <algorithm>
#include <cmath>

#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_values.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

namespace {

constexpr double kKpiGap = 10;

}  // namespace

KpiGridLayout kpiGridLayout(double width) {
  const int columns = width >= 820 ? 4 : width >= 520 ? 3 : 2;
  // A row of n tiles has n - 1 gaps: at 820 px, (820 - 30) / 4 gives 197.5. A width smaller than
  // its gaps gives 0 instead of a negative size.
  return {columns, std::max(0.0, (width - kKpiGap * (columns - 1)) / columns)};
}

int reportRowIndent(const Json& row) {
  // A depth beyond any real tree would push the text out of the card.
  const std::int64_t depth = std::clamp<std::int64_t>(wholeNumberOf(memberOf(row, "depth"), 0), 0, 20);
  // Depth 2 gives 14 + 36 = 50 px; the cap of 20 levels gives at most 374.
  return 14 + 18 * static_cast<int>(depth);
}

std::optional<double> reportRowProgress(const Json& row) {
  const Json& progress = memberOf(row, "progress");
  if (!progress.is_number()) return std::nullopt;
  // 45 fills 0.45 of the bar, and 130 fills it completely.
  return std::clamp(progress.get<double>() / 100.0, 0.0, 1.0);
}

std::optional<ReportRowTarget> reportRowTarget(const Json& row) {
  ReportRowTarget target{jsonTextForm(memberOf(row, "task_id")), jsonTextForm(memberOf(row, "project_id"))};
  if (target.taskId.empty() && target.projectId.empty()) return std::nullopt;
  return target;
}

}  // namespace qv::tasks
