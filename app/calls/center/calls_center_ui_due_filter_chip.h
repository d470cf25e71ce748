// The due filter's chip: its label and, when the answer counts any, a badge with the count (red
// for the overdue ones); a tap chooses the filter.
#pragma once

#include <gtkmm/widget.h>

#include "app/calls/center/calls_center_appointments.h"
#include "platform/json/platform_json.h"

namespace qv {
class Scope;
}

namespace qv::calls {

// stats: the answer's "stats" map; chosen: the filter in force.
Gtk::Widget* buildDueFilterChip(Scope& scope, const DueFilter& filter, const Json& stats, const std::string& chosen);

}  // namespace qv::calls
