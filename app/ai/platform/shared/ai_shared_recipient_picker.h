// "Thêm người nhận" of the schedule dialog: one person of the staff list, those already chosen
// left out.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ai/platform/shared/ai_shared_report_schedule.h"

namespace qv::ai {

// Opens the picker over context's window; done gets the tapped person, or none when closed.
void showRecipientPicker(Gtk::Widget& context, std::set<std::string> excludedIds,
                         std::function<void(std::optional<ReportRecipient>)> done);
// The picker with the recipients' ids left out; a chosen person is added, then redraw runs. Both
// happen only while context is alive (the dialog that owns recipients).
void addReportRecipient(Gtk::Widget& context, std::vector<ReportRecipient>& recipients, std::function<void()> redraw);

}  // namespace qv::ai
