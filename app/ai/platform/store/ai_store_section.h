// The hub's open section: "store" first, "app:" + a catalogue id for an app's connection page,
// or one of the hub's other sections ("connected", "chat", "write", "agents", "review",
// "reports", "activity", "browser"). Every row, tab and link of the hub only writes it.
#pragma once

#include <string>
#include <vector>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"

namespace Gtk {
class Widget;
}

namespace qv::ai {

inline const StateHolder<std::string> aiHubSectionProvider{"aiHubSectionProvider", "store"};

// Writes id into aiHubSectionProvider of the scope (or of the scope around widget).
void selectAiHubSection(Scope& scope, const std::string& id);
void selectAiHubSection(Gtk::Widget& widget, const std::string& id);

// The section is the open account's: each account starts at "store".
std::vector<HolderOverride> aiHubAccountLocals();

}  // namespace qv::ai
