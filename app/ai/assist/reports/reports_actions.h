// What a schedule card's actions do: run it now, switch it, delete it after asking, and show the
// latest report. Each change reads the list again; failures show as a snack.
#pragma once

#include <gtkmm/widget.h>

#include <string>

#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

class AiReportScheduleList;

// "Đã gửi \"{p}\" vào Tin nhắn ({p2} nơi nhận)" from the run's answer ("title", else the
// schedule's; "sent", else 0).
std::string reportRunSentText(const Json& schedule, const Json& answer);

// "schedule_run" {"id" as text, "_slow"}; the card shows the run while it lasts.
void runAiReportNow(AiReportScheduleList& list, const Json& schedule);
// "schedule_toggle" {"id", "enabled"}; the switch shows the server's value once read again.
void toggleAiReport(Gtk::Widget& context, Scope& scope, const Json& schedule, bool enabled);
// Asks "Xoá lịch báo cáo?"; only "Xoá" sends "schedule_delete" {"id"}.
void deleteAiReport(Gtk::Widget& context, Scope& scope, const Json& schedule);
// The latest report ("last_content") whole, with its title and when it was sent.
void showAiReportLatest(Gtk::Widget& context, const Json& schedule);

}  // namespace qv::ai
