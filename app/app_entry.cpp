#include <quorvel/engine.h>

#include "app/startup/startup_sequence.h"

// The entry point the view runs once on the interface thread.
extern "C" __attribute__((visibility("default"))) void quorvel_app_main(QvEngine* engine) {
  qv::startup::startApplication(engine);
}
