#include <quorvel/engine.h>

#include "app/startup/startup_sequence.h"

// Run on the engine's loader thread as soon as the library is open, while GTK starts.
extern "C" __attribute__((visibility("default"))) void quorvel_app_preload(const gchar* assets_path) {
  qv::startup::preloadApplication(assets_path);
}

// The entry point the view runs once on the interface thread.
extern "C" __attribute__((visibility("default"))) void quorvel_app_main(QvEngine* engine) {
  qv::startup::startApplication(engine);
}
