#include "app/shell/shell_attendance.h"

#include <glib.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/core/core_translate.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/clock/platform_clock.h"

namespace qv::shell {

namespace {

std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "late_minutes" as a whole number: a number truncated, a text of digits read; else 0.
int lateMinutes(const Json& answer) {
  if (!answer.contains("late_minutes")) return 0;
  const Json& late = answer["late_minutes"];
  if (late.is_number()) {
    const double value = late.get<double>();
    return std::isfinite(value) ? static_cast<int>(value) : 0;
  }
  if (late.is_string()) return wholeNumber(late.get_ref<const std::string&>()).value_or(0);
  return 0;
}

std::optional<std::string> textField(const Json& answer, const char* key) {
  if (!answer.contains(key) || !answer[key].is_string()) return std::nullopt;
  const std::string& text = answer[key].get_ref<const std::string&>();
  if (text.empty()) return std::nullopt;
  return text;
}

// " · 2g05" from the check-in "HH:mm" of today to now; empty under a minute, when negative, or
// when the check-in cannot be read as two whole numbers.
std::string timeAtWork(const std::string& checkIn, std::int64_t nowMs) {
  const auto colon = checkIn.find(':');
  if (colon == std::string::npos) return {};
  std::string_view rest = std::string_view(checkIn).substr(colon + 1);
  // Only the first two parts count ("08:20:15" reads as 08:20).
  if (auto second = rest.find(':'); second != std::string_view::npos) rest = rest.substr(0, second);
  const auto hour = wholeNumber(std::string_view(checkIn).substr(0, colon));
  const auto minute = wholeNumber(rest);
  if (!hour || !minute) return {};
  GDateTime* now = g_date_time_new_from_unix_local(nowMs / 1000);
  if (!now) return {};
  GDateTime* start = g_date_time_new_local(g_date_time_get_year(now), g_date_time_get_month(now),
                                           g_date_time_get_day_of_month(now), *hour, *minute, 0);
  g_date_time_unref(now);
  // An hour or minute out of range gives no moment and no elapsed part.
  if (!start) return {};
  const std::int64_t startMs = g_date_time_to_unix(start) * 1000;
  g_date_time_unref(start);
  const std::int64_t minutes = (nowMs - startMs) / 60'000;
  if (nowMs - startMs < 60'000) return {};
  char text[32];
  std::snprintf(text, sizeof text, " · %lldg%02lld", static_cast<long long>(minutes / 60),
                static_cast<long long>(minutes % 60));
  return text;
}

}  // namespace

std::optional<AttendanceLine> attendanceLine(const std::optional<Json>& answer, std::int64_t nowMs) {
  if (!answer || !answer->is_object()) return std::nullopt;
  if (!answer->contains("has_profile") || (*answer)["has_profile"] != true) return std::nullopt;
  const auto checkIn = textField(*answer, "check_in");
  if (!checkIn) return AttendanceLine{core::translateText("Chưa chấm công hôm nay"), ui::status::warning};
  const int late = lateMinutes(*answer);
  const std::string latePart =
      late < 1 ? std::string() : core::translateText(" (muộn {late}p)", {{"late", std::to_string(late)}});
  const auto checkOut = textField(*answer, "check_out");
  const std::string tail =
      checkOut ? core::translateText(" · Ra {out}", {{"out", *checkOut}}) : timeAtWork(*checkIn, nowMs);
  return AttendanceLine{core::translateText("Vào {inAt}{p}{p2}", {{"inAt", *checkIn}, {"p", latePart}, {"p2", tail}}),
                        late < 1 ? ui::status::success : ui::status::warning};
}

const Holder<std::optional<Json>> todayAttendanceProvider{
    "todayAttendanceProvider", [](Ref& ref) -> std::optional<Json> {
      auto client = ref.watch(session::apiClientProvider);
      auto emit = ref.emitter<std::optional<Json>>();
      client->call(kTaskModulePath, kAttendanceAction, [emit](server::Outcome outcome) {
        // A failure of any kind leaves the card empty.
        if (outcome.ok() && outcome.value.is_object()) emit(outcome.value);
      });
      return std::nullopt;
    }};

Gtk::Widget* AttendanceCard::build() {
  if (!fetched_) {
    // Each card shows the state of the moment it was made: the last answer is dropped and the
    // call made again.
    fetched_ = true;
    scope().invalidate(todayAttendanceProvider);
  }
  shown_ = attendanceLine(watch(todayAttendanceProvider), nowMillis());
  if (!shown_) return Gtk::make_managed<Gtk::Box>();
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
  row->set_margin_top(3);
  auto* glyph = ui::makeIcon(ui::glyph::clock, 12);
  ui::setTextColour(*glyph, shown_->colour);
  row->pack_start(*glyph, false, false);
  auto* text = ui::makeText(shown_->text, 11.5, 400, {}, true);
  ui::setTextColour(*text, shown_->colour);
  row->pack_start(*text, true, true);
  setAccessible(*row, shown_->text, AccessibleRole::label);
  return row;
}

}  // namespace qv::shell
