// The hub's header (the section's title and subtitle, or the way back on a connection page; the
// refresh button and the Channels tab switch) and its tab strip below 900 px.
#pragma once

#include <string>

#include "engine/toolkit/toolkit_scope.h"

namespace Gtk {
class Widget;
}

namespace qv::ai {

Gtk::Widget* buildAiHubHeader(const std::string& section, bool phone);
Gtk::Widget* buildAiHubTabStrip(const std::string& section, bool phone);

// The hub's refresh: the AI bootstrap map and both command-line checks are read again, and on
// "activity" the usage limits too.
void refreshAiHub(Scope& scope);

}  // namespace qv::ai
