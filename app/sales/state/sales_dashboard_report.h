// The sales dashboard's state and rules: the day and scope it shows, the day report the server
// computes, which comparison figures go with the day, the period labels and the hints derived
// from the report. No widgets here.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_calendar.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

// "me" or "all": whose sales the report counts.
inline const StateHolder<std::string> dashboardScopeProvider{"dashboardScopeProvider", "me"};
// The day shown; none until the dashboard first reads it (dashboardDay), which keeps that moment.
inline const StateHolder<std::optional<core::CalendarDateTime>> dashboardDayProvider{"dashboardDayProvider",
                                                                                     std::nullopt};

// The day report as shown: the latest answer (kept on screen while a newer one loads or fails),
// the failure of the latest load, and whether a load is on its way.
struct DashboardReport {
  std::optional<Json> report;
  std::optional<std::string> error;
  bool loading = true;
  bool operator==(const DashboardReport&) const = default;
};
// api-sales "dashboard" for the day, scope and chosen store; loads again when one of them or the
// refresh counter changes, and when invalidated ("Tải lại"). Only the latest request's answer is
// kept; nothing is cached on the machine.
extern const Holder<DashboardReport> dashboardReportProvider;

// The current local date and time, from the application clock.
core::CalendarDateTime dashboardNow();
// The day held, set to now on its first read.
core::CalendarDateTime dashboardDay(Scope& scope);
// Whether day falls on today's date.
bool isDashboardToday(const core::CalendarDateTime& day, const core::CalendarDateTime& now);
// The midnight of the calendar day days away from day's date (by the calendar, never by hours).
core::CalendarDateTime dashboardDayStep(const core::CalendarDateTime& day, int days);

// The request's parameters: "date" yyyy-MM-dd, "scope" always, "store_id" only with a store.
Json dashboardRequestParams(core::CalendarDate day, const std::string& scope,
                            const std::optional<std::string>& storeId);
// "yyyy-MM-dd".
std::string isoDateText(core::CalendarDate day);

// The comparison periods, in the order the tiles show them.
inline const std::array<const char*, 3> kComparisonPeriods{"yesterday", "last_week", "last_month"};
// The period's figures: "to_now" (else "full") when the day is today, "full" otherwise; none when
// the report has no such period.
std::optional<Json> comparisonFigures(const Json& report, const std::string& period, bool today);
// "Hôm qua", "{weekday} tuần trước", "Ngày dd/MM" (translated).
std::string comparisonPeriodLabel(const std::string& period, core::CalendarDate day);
// The same day of the month before, lowered to that month's last day when it is shorter.
core::CalendarDate sameDayLastMonth(core::CalendarDate day);

// A figure of a map read as a loose number; 0 when missing or unreadable.
double figureOf(const Json& map, const char* key);
// Revenue by hour 0 .. 23 from a list, 0 for the hours it lacks.
std::array<double, 24> hourlyValues(const Json& list);

enum class HintKind { revenueDown, revenueUp, lowOrderValue, unpaid, pendingOrders, leadingChannel, bestHour,
                      noOrders, commission };
struct DashboardHint {
  HintKind kind;
  std::string text;  // translated
  bool operator==(const DashboardHint&) const = default;
};
// Every hint whose rule holds, in the rules' order.
std::vector<DashboardHint> dashboardHints(const Json& report, bool today);
inline constexpr std::size_t kShownHints = 6;

// A name "A — A size M" shortened to "A size M" when the part after the dash begins with the
// part before it; anything else as it is.
std::string rankedItemName(const std::string& name);

// Halves away from zero.
long long roundHalfAwayFromZero(double x);

}  // namespace qv::sales
