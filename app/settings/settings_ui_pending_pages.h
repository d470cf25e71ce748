// The plain page a section shows when its real page cannot be built (the security page without an
// open account around the window).
#pragma once

#include "app/core/core_enums.h"

namespace Gtk {
class Widget;
}

namespace qv::settings {

// A new managed page naming its section.
Gtk::Widget* buildPendingSettingsPage(core::SettingsSection section);

}  // namespace qv::settings
