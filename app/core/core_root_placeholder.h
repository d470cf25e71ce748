#pragma once

#include <quorvel/engine.h>

#include <memory>

namespace qv::core {

class AppState;

// Shows the root of the interface with the loaded state.
void showRootApp(QvEngine* engine, std::shared_ptr<AppState> state);

}  // namespace qv::core
