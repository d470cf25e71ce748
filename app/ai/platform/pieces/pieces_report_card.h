// One scheduled AI report as a card: kind, title, on/off switch and menu, when it sends and to
// whom, how its last run went, the note, and "Gửi ngay" / "Bản mới nhất". The screen decides what
// the actions do. Also the short time format the card and the latest-report dialog use.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <string>

#include "app/ui_kit/ui_kit_painted_box.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Button;
}

namespace qv::ai {

// "HH:mm dd/MM" of a date-time in local time (one with a zone converted to it, one without as
// written); "" for a value that is no date-time.
std::string formatHourDayMonth(const Json& value);

// The last run's line: its text, glyph and colour (none: the muted colour).
struct ReportStatusLine {
  std::string text;
  char32_t glyph;
  std::optional<ui::AppColor> colour;
};
ReportStatusLine reportStatusLine(const Json& schedule);
// Every item of the card's info line in order: the time and days, the next run (only when on),
// the recipients, the last run.
std::vector<std::string> reportInfoTexts(const Json& schedule);
// A schedule counts as on unless "enabled" is exactly false.
bool reportIsOn(const Json& schedule);

// A glyph at 13 px and a one-line text at most 420 px wide, both in colour (muted when none).
class ScheduleMetaItem : public Gtk::Box {
 public:
  ScheduleMetaItem(char32_t glyph, const std::string& text, std::optional<ui::AppColor> colour = std::nullopt);
};

struct AiReportScheduleActions {
  std::function<void(bool on)> onToggle;
  std::function<void()> onRunNow;
  std::function<void()> onEdit;
  std::function<void()> onDelete;
  std::function<void()> onOpenLatest;  // none: no "Bản mới nhất"
};

class AiReportScheduleCard : public ui::PaintedBox {
 public:
  AiReportScheduleCard(const Json& schedule, bool running, AiReportScheduleActions actions);
  Gtk::Button& runButton() { return *run_; }

 private:
  Gtk::Button* run_ = nullptr;
};

}  // namespace qv::ai
