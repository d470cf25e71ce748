#pragma once

#include <quorvel/engine.h>

namespace qv::startup {

// What starts before the entry point, on the engine's loader thread while GTK starts: the fonts'
// registration. No GTK here.
void preloadApplication(const char* assetsPath);
// The application's start-up sequence, run once per process on the interface thread.
void startApplication(QvEngine* engine);

}  // namespace qv::startup
