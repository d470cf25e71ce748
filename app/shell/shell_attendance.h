// Today's attendance in the account menu's header: not checked in yet, checked in (on time or
// late) with the time at work so far, or checked out. Read-only; nothing for people without an
// attendance profile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::shell {

inline constexpr const char* kTaskModulePath = "api/v1/app/api-task";
inline constexpr const char* kAttendanceAction = "my_attendance_today";

struct AttendanceLine {
  std::string text;
  ui::AppColor colour;
  bool operator==(const AttendanceLine&) const = default;
};

// The card's text and colour for the server's answer at nowMs (local time); none when the
// answer is missing or "has_profile" is not true.
std::optional<AttendanceLine> attendanceLine(const std::optional<Json>& answer, std::int64_t nowMs);

// The answer of "my_attendance_today", none while it runs and after any failure. The card asks
// it to fetch afresh each time a card is made.
extern const Holder<std::optional<Json>> todayAttendanceProvider;

class AttendanceCard : public View {
 public:
  AttendanceCard() = default;
  // The line shown, none while the card takes no space.
  const std::optional<AttendanceLine>& shownLine() const { return shown_; }

 protected:
  Gtk::Widget* build() override;

 private:
  bool fetched_ = false;
  std::optional<AttendanceLine> shown_;
};

}  // namespace qv::shell
