#pragma once

#include <memory>

namespace qv::core {

class AppState;

// At start: asks the window manager to keep the window on top when the state says so.
void restoreKeepOnTop(const AppState& state);
// Sets keepOnTopProvider, asks the window manager (failures ignored), stores "always_on_top"
// and saves the state file.
void setAlwaysOnTop(AppState& state, bool on);
// The current keep-on-top flag.
bool keepOnTop();

}  // namespace qv::core
