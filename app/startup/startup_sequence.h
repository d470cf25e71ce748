#pragma once

#include <quorvel/engine.h>

namespace qv::startup {

// The application's start-up sequence, run once per process on the interface thread.
void startApplication(QvEngine* engine);

}  // namespace qv::startup
