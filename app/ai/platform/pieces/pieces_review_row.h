// One AI answer in the review list: its state chip, where it came from, when, the question, the
// answer and the tools it called. Also the review states' labels and colours, which the review
// detail names too, and the time of a row.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/core/core_calendar.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

class ReviewStatusLabels {
 public:
  // State key to label, translated on first use.
  static const std::map<std::string, std::string>& table();
  // The label of state ("pending" for an empty one); a key the table lacks as it is.
  static std::string label(const std::string& state);
  // The state's colour; grey for a key the table lacks.
  static ui::AppColor colour(const std::string& state);
};

// The item's review state: "pending" when it has none.
std::string reviewStateOf(const Json& item);
// channel_name, the role's short label (before " — "), provider_name and model_name, the empty
// ones left out, joined by " · ".
std::string reviewSourceLine(const Json& item);
// A date-time in local time: one with a zone converted to it, one without as written; none for a
// text that is no date-time.
std::optional<core::CalendarDateTime> localDateTimeOfText(const std::string& text);
// "dd/MM HH:mm" of a date-time in local time; "" when it is no date-time.
std::string reviewRowTime(const std::string& text);

class AiReviewRow : public ui::HoverRegion {
 public:
  AiReviewRow(const Json& item, std::function<void()> onTap);
};

}  // namespace qv::ai
