// The rules of the server-built project reports, without widgets: the server sends every text,
// figure and tone; the client only lays them out, so these say where and how much.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

// A section shows this many rows at first, and each "Xem thêm" this many more.
inline constexpr int kReportFirstRows = 50;
inline constexpr int kReportMoreRows = 100;
// From this window width a row draws its progress bar and the wide figure column.
inline constexpr int kReportWideWindow = 640;

// The columns of the KPI grid for the width it has (4 from 820 px, 3 from 520 px, else 2) and
// the width of each tile with 10 px between them.
struct KpiGridLayout {
  int columns = 2;
  double tileWidth = 0;
};
KpiGridLayout kpiGridLayout(double width);

// The left indent of a row: 14 px and 18 px for each level of "depth" (truncated; 0 when absent).
int reportRowIndent(const Json& row);
// The bar's fill, "progress" / 100 within 0 .. 1; none without a number.
std::optional<double> reportRowProgress(const Json& row);

// What a tapped row opens: its task when it names one, else its project; none when it names
// neither (the row is then not tappable).
struct ReportRowTarget {
  std::string taskId;     // empty: open projectId's tasks
  std::string projectId;
  bool operator==(const ReportRowTarget&) const = default;
};
std::optional<ReportRowTarget> reportRowTarget(const Json& row);

}  // namespace qv::tasks
