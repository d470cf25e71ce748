// The pages of the settings sections still being built elsewhere (appearance, account,
// notifications, media storage, local tables): one plain stand-in page each, replaced one by one
// as the real pages arrive.
#pragma once

#include "app/core/core_enums.h"

namespace Gtk {
class Widget;
}

namespace qv::settings {

// A new managed page naming its section.
Gtk::Widget* buildPendingSettingsPage(core::SettingsSection section);

}  // namespace qv::settings
