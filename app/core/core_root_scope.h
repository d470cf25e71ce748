// The process's root state container and the holders it keeps for the whole process.
#pragma once

#include <memory>
#include <string>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::core {

class AppState;

// Made at the first use, which also makes the error of a root-only holder read without its
// override a translated text (useTranslatedHolderErrors); account containers are its children.
Scope& rootScope();
// "<name> phải được override", its second part through translateText in the current language.
void useTranslatedHolderErrors();

// The interface language: "vi" (default) or "en".
inline const StateHolder<std::string> appLanguageProvider{"appLanguage", "vi"};
// The loaded application state file; root-only: the root supplies it to every scope it builds.
inline const Holder<std::shared_ptr<AppState>> authStoreProvider{"authStoreProvider"};
// Whether the main window stays above other windows.
inline const StateHolder<bool> keepOnTopProvider{"keepOnTopProvider", false};

}  // namespace qv::core
