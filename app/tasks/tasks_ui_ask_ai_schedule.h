// The scheduled AI report of a project, opened from asking the AI about it. Until scheduled
// reports can be written here, the dialog names what it is for and that it is not ready yet.
#pragma once

#include <gtkmm/widget.h>

#include <string>

#include "platform/json/platform_json.h"

namespace qv::tasks {

// Opens over from's window for a new schedule of projectId (named projectName).
void showAiReportScheduleDialog(Gtk::Widget& from, const Json& projectId, const std::string& projectName);

}  // namespace qv::tasks
