// The process's root state container and the holders it keeps for the whole process.
#pragma once

#include <memory>
#include <string>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::core {

class AppState;

// Made at the first use; account containers are its children.
Scope& rootScope();

// The interface language: "vi" (default) or "en".
inline const StateHolder<std::string> appLanguageProvider{"appLanguage", "vi"};
// The loaded application state file (none until start-up has read it).
inline const StateHolder<std::shared_ptr<AppState>> authStoreProvider{"authStoreProvider", nullptr};
// Whether the main window stays above other windows.
inline const StateHolder<bool> keepOnTopProvider{"keepOnTopProvider", false};

}  // namespace qv::core
