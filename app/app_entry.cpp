#include <quorvel/engine.h>

#include "app/core/core_startup.h"

// The entry point the view runs once on the interface thread.
extern "C" __attribute__((visibility("default"))) void quorvel_app_main(QvEngine* engine) {
  qv::core::startApplication(engine);
}
