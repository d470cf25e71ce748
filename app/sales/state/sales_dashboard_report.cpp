/*
 * Fetches the sales dashboard's report and derives the texts shown around it. The holder rebuilds
 * when the day, scope, store, API client or refresh signal changes, returns the previous figures
 * marked as loading, and emits the answer later. The other functions work on the report as plain
 * JSON: comparisonFigures picks the earlier period to compare with, and dashboardHints runs a
 * fixed series of independent checks whose order is the order of the hints. Day arithmetic and
 * labels use the local time zone and the current language.
 */
#include "app/sales/state/sales_dashboard_report.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "app/core/core_date_symbols.h"
#include "app/core/core_desktop_json.h"
#include "app/core/core_desktop_numbers.h"
#include "app/core/core_language.h"
#include "app/core/core_translate.h"
#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_session.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

using core::translateText;

const Holder<DashboardReport> dashboardReportProvider{
    "dashboardReportProvider",
    [](Ref& ref) {
      // The value isn't used; watching it makes a refresh request the report again.
      ref.watch(salesRefreshProvider);
      const core::CalendarDateTime day = ref.watch(dashboardDayProvider).value_or(dashboardNow());
      auto api = ref.watch(session::apiClientProvider);
      const std::string scope = ref.watch(dashboardScopeProvider);
      const std::optional<std::string> store = ref.watch(posStoreIdProvider);
      // The figures on screen stay under the progress bar until the new answer is in.
      DashboardReport shown = ref.previous<DashboardReport>().value_or(DashboardReport{});
      shown.loading = true;
      // The emitter goes quiet once the parameters changed again, so an older answer is dropped.
      auto emit = ref.emitter<DashboardReport>();
      api->call(kSalesModulePath, "dashboard", dashboardRequestParams(day.date, scope, store),
                [emit, shown](server::Outcome outcome) {
                  // Starting from shown means a failed request keeps the previous report and just
                  // adds the error.
                  DashboardReport next = shown;
                  next.loading = false;
                  if (!outcome.ok()) {
                    next.error = server::errorText(*outcome.failure);
                  } else if (outcome.value.is_null() || outcome.value.is_object()) {
                    // A null answer counts as an empty report, not as an error.
                    next.report = outcome.value.is_object() ? std::move(outcome.value) : Json::object();
                    next.error.reset();
                  } else {
                    next.error = translateText("Máy chủ trả về báo cáo không đọc được");
                  }
                  emit(std::move(next));
                });
      return shown;
    },
    WhenUnheard::stop};

core::CalendarDateTime dashboardNow() { return core::TimeZone::local().localDateTimeOf(nowMillis()); }

// The first call with no day chosen stores the current one, so later calls return that same day
// even after midnight. Storing it also changes a value the report holder watches.
core::CalendarDateTime dashboardDay(Scope& scope) {
  if (auto day = scope.read(dashboardDayProvider)) return *day;
  const core::CalendarDateTime now = dashboardNow();
  scope.set(dashboardDayProvider, now);
  return now;
}

bool isDashboardToday(const core::CalendarDateTime& day, const core::CalendarDateTime& now) {
  return day.date == now.date;
}

// Just the date is carried over; the rest of the value goes back to its default.
core::CalendarDateTime dashboardDayStep(const core::CalendarDateTime& day, int days) {
  return {core::addDays(day.date, days), {}};
}

// Pads with zeros: month 3 and day 7 end in "-03-07". The ten characters of a four-digit year fit
// the buffer with room to spare.
std::string isoDateText(core::CalendarDate day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
  return text;
}

Json dashboardRequestParams(core::CalendarDate day, const std::string& scope,
                            const std::optional<std::string>& storeId) {
  Json params{{"date", isoDateText(day)}, {"scope", scope}};
  // An empty store id is treated like none, and the request then names no store.
  if (storeId && !storeId->empty()) params["store_id"] = *storeId;
  return params;
}

// Nullopt means the report has no entry for the period. An entry without usable figures gives an
// empty object instead, so callers must still check the values they divide by.
std::optional<Json> comparisonFigures(const Json& report, const std::string& period, bool today) {
  const Json& entry = member(member(report, "compare"), period.c_str());
  if (!entry.is_object()) return std::nullopt;
  // A day still in progress is compared with the same part of the earlier day where the report has
  // it; set against a full day, it would look like a drop every morning.
  if (today) {
    const Json& toNow = member(entry, "to_now");
    if (toNow.is_object()) return toNow;
  }
  const Json& full = member(entry, "full");
  return full.is_object() ? full : Json::object();
}

// The day is capped at the length of the earlier month: 31 March gives 28 or 29 February, 31 May
// gives 30 April.
core::CalendarDate sameDayLastMonth(core::CalendarDate day) {
  core::CalendarDate first = core::firstOfMonthShifted(day, -1);
  first.day = std::min(day.day, core::daysInMonth(first.year, first.month));
  return first;
}

std::string comparisonPeriodLabel(const std::string& period, core::CalendarDate day) {
  if (period == "yesterday") return translateText("Hôm qua");
  if (period == "last_week") {
    const core::CalendarDate weekAgo = core::addDays(day, -7);
    const auto& symbols = core::dateSymbolsFor(core::currentLanguageCode());
    return translateText("{p} tuần trước",
                         {{"p", symbols.weekdays[static_cast<std::size_t>(core::weekdayOf(weekAgo) - 1)]}});
  }
  // Any period other than the two above is labelled as the same day last month.
  return translateText("Ngày {p}", {{"p", core::dayMonthText(sameDayLastMonth(day))}});
}

double figureOf(const Json& map, const char* key) { return core::toNumber(member(map, key)).real(); }

// The index is the hour. A short list leaves the remaining hours at 0, and entries past the 24th
// are ignored.
std::array<double, 24> hourlyValues(const Json& list) {
  std::array<double, 24> values{};
  if (!list.is_array()) return values;
  for (std::size_t h = 0; h < values.size() && h < list.size(); ++h) values[h] = core::toNumber(list[h]).real();
  return values;
}

// 14.5 becomes 15 and -14.5 becomes -15. Used for the text alone; the limits are tested on the
// unrounded value.
long long roundHalfAwayFromZero(double x) { return static_cast<long long>(std::llround(x)); }

std::vector<DashboardHint> dashboardHints(const Json& report, bool today) {
  std::vector<DashboardHint> hints;
  const Json& figures = member(report, "today");
  const double r = figureOf(figures, "revenue");
  const double o = figureOf(figures, "orders");
  const double a = figureOf(figures, "aov");
  const auto y = comparisonFigures(report, "yesterday", today);
  const auto w = comparisonFigures(report, "last_week", today);

  // The test for a positive figure also guards the division below.
  if (y && figureOf(*y, "revenue") > 0) {
    const double before = figureOf(*y, "revenue");
    // Multiplied first, so a change of exactly 15 % reads exactly 15.
    const double x = (r - before) * 100 / before;
    // Revenue of 850 against 1000 is -15 and gives the hint; 860 is -14 and gives none. A change
    // of -14.6 gives none either, though it would round to 15.
    if (x <= -15) {
      const std::string suffix = today ? translateText(" (cùng giờ)") : std::string();
      hints.push_back({HintKind::revenueDown,
                       translateText("Doanh thu đang thấp hơn hôm qua {round}%{p} — chủ động gọi lại khách cũ, đẩy "
                                     "sản phẩm bán chạy.",
                                     {{"round", std::to_string(roundHalfAwayFromZero(std::fabs(x)))}, {"p", suffix}})});
    } else if (x >= 15) {
      hints.push_back({HintKind::revenueUp,
                       translateText("Doanh thu cao hơn hôm qua {round}% — giữ nhịp, chú ý tồn kho các mặt hàng bán "
                                     "chạy.",
                                     {{"round", std::to_string(roundHalfAwayFromZero(x))}})});
    }
  }
  // Needs orders on both sides, as a day without any has no average to judge. Against 200000 last
  // week the limit is 170000: an average of 165000 gives the hint, 175000 doesn't.
  if (w && figureOf(*w, "orders") > 0 && o > 0 && figureOf(*w, "aov") > 0 && a < figureOf(*w, "aov") * 0.85) {
    hints.push_back({HintKind::lowOrderValue,
                     translateText("Giá trị trung bình / đơn ({p}) thấp hơn cùng thứ tuần trước ({p2}) — gợi ý bán "
                                   "kèm phụ kiện, combo, đơn theo thùng.",
                                   {{"p", formatVnd(Json(a))}, {"p2", formatVnd(member(*w, "aov"))}})});
  }
  const double unpaid = figureOf(figures, "unpaid");
  if (unpaid > 0) {
    hints.push_back({HintKind::unpaid,
                     translateText("Còn {p} chưa thu — kiểm tra chuyển khoản / COD trong mục Đơn hàng.",
                                   {{"p", formatVnd(member(figures, "unpaid"))}})});
  }
  // Adds up all entries with this key; with none the sum stays 0 and no hint appears.
  double pending = 0;
  for (const Json& state : core::jsonMapList(member(report, "states"))) {
    if (jsonTextForm(member(state, "key")) == "pending") pending += figureOf(state, "orders");
  }
  if (pending > 0) {
    hints.push_back({HintKind::pendingOrders,
                     translateText("{pending} đơn còn «Chờ xử lý» — xác nhận và xuất kho sớm để giao trong ngày.",
                                   {{"pending", formatSalesQuantity(Decimal::fromDouble(pending))}})});
  }
  const std::vector<Json> channels = core::jsonMapList(member(report, "channels"));
  // With a single channel the share would say nothing, and r > 0 guards the division. The first
  // channel is taken as the leading one: the list is not sorted here, so this relies on the order
  // in the report. 600 of 1000 reads as 60%.
  if (channels.size() >= 2 && r > 0) {
    const double share = figureOf(channels.front(), "revenue") / r * 100;
    hints.push_back({HintKind::leadingChannel,
                     translateText("{p} chiếm {round}% doanh thu hôm nay.",
                                   {{"p", jsonTextForm(member(channels.front(), "label"))},
                                    {"round", std::to_string(roundHalfAwayFromZero(share))}})});
  }
  const std::array<double, 24> hours = hourlyValues(member(member(report, "hourly"), "today"));
  // -1 means no hour had sales. The strict comparison lets the earliest hour win a tie: equal
  // peaks at 9 and 15 give 9h–10h.
  int best = -1;
  for (int h = 0; h < 24; ++h) {
    if (hours[static_cast<std::size_t>(h)] > 0 &&
        (best < 0 || hours[static_cast<std::size_t>(h)] > hours[static_cast<std::size_t>(best)])) {
      best = h;
    }
  }
  if (best >= 0) {
    hints.push_back({HintKind::bestHour,
                     translateText("Giờ bán tốt nhất: {best}h–{p}h — bố trí đủ người đứng quầy khung giờ này.",
                                   {{"best", std::to_string(best)}, {"p", std::to_string(best + 1)}})});
  }
  if (o == 0) {
    hints.push_back({HintKind::noOrders,
                     translateText("Chưa có đơn nào trong ngày — bắt đầu từ POS hoặc tạo đơn cho khách đặt trước.")});
  }
  if (figureOf(figures, "commission") > 0) {
    hints.push_back({HintKind::commission, translateText("Hoa hồng ghi nhận hôm nay: {p}.",
                                                         {{"p", formatVnd(member(figures, "commission"))}})});
  }
  return hints;
}

// Shortens a name whose second half repeats the first: "Shirt — Shirt red" becomes "Shirt red",
// while "Shirt — red" stays whole. The split is at the first dash, and dash.size() is used because
// the dash takes several bytes in UTF-8.
std::string rankedItemName(const std::string& name) {
  static const std::string dash = " — ";
  const std::size_t at = name.find(dash);
  if (at == std::string::npos) return name;
  const std::string head = trimmedText(name.substr(0, at));
  const std::string tail = trimmedText(name.substr(at + dash.size()));
  // rfind from position 0 can match at the start alone, so this is a prefix test.
  return tail.rfind(head, 0) == 0 ? tail : name;
}

}  // namespace qv::sales
