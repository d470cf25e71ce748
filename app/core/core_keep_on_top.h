#pragma once

namespace qv::core {

class AppState;

// At start: keepOnTopProvider takes the state's flag, and the window manager is asked to keep
// the window on top when it is set.
void restoreKeepOnTop(const AppState& state);
// Sets keepOnTopProvider, asks the window manager (failures ignored), stores "always_on_top"
// and saves the state file.
void setAlwaysOnTop(AppState& state, bool on);

}  // namespace qv::core
