// The scheduled AI report of a project, opened from asking the AI about it and from a project's
// menu. The dialog belongs to the AI screens above the task screens: the account's scope holds the
// opener that shows it.
#pragma once

#include <gtkmm/widget.h>

#include <string>

#include "engine/toolkit/toolkit_holder.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

// Opens the schedule dialog over from's window for a new schedule of projectId (named projectName).
using AiReportScheduleOpener = void (*)(Gtk::Widget& from, const Json& projectId, const std::string& projectName);
inline const StateHolder<AiReportScheduleOpener> aiReportScheduleOpenerProvider{"aiReportScheduleOpenerProvider",
                                                                                nullptr};

// Through the scope's opener; nothing without one.
void showAiReportScheduleDialog(Gtk::Widget& from, const Json& projectId, const std::string& projectName);

}  // namespace qv::tasks
