// Which page each settings section shows, and each section's glyph.
#pragma once

#include <functional>

#include "app/core/core_enums.h"

namespace Gtk {
class Widget;
}

namespace qv {
class Scope;
}

namespace qv::settings {

char32_t settingsSectionGlyph(core::SettingsSection section);

// Builds the page of a section, new at every call (every navigation).
using SettingsPageFactory = std::function<Gtk::Widget*(core::SettingsSection)>;

// The pages over the open account read from scope: the security page (its lock-now closes the
// window first, through closeWindow), the embedded log viewer, and the stand-ins of the pages
// still to come.
SettingsPageFactory accountSettingsPages(Scope* scope, std::function<void()> closeWindow);

}  // namespace qv::settings
