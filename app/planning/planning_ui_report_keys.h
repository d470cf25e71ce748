// Keys that open a project's report and items dialogs before the project page's "Chức năng" menu
// does: only when the environment sets QV_TOUR_HOOKS, so the screenshot tour can reach them.
#pragma once

#include <gtkmm/widget.h>

namespace qv::planning {

// Ctrl+Shift+F9: the site report of the open project (else the first one); Ctrl+Shift+F10: its
// items dialog. Nothing without QV_TOUR_HOOKS.
void installReportTourKeys(Gtk::Widget& workspace);

}  // namespace qv::planning
