#pragma once

namespace qv {
class Scope;
}

namespace qv::core {

class AppState;

// At start: keepOnTopProvider takes the state's flag, and the window manager is asked to keep
// the window on top when it is set.
void restoreKeepOnTop(const AppState& state);
// Sets keepOnTopProvider, asks the window manager (failures ignored), stores "always_on_top"
// and saves the state file.
void setAlwaysOnTop(AppState& state, bool on);
// Flips the flag with setAlwaysOnTop on the state file the scope's authStoreProvider gives;
// nothing without one.
void toggleAlwaysOnTop(Scope& scope);

}  // namespace qv::core
