#include "gl_probe_guard.h"
#include "my_application.h"

#include <quorvel/engine.h>

int main(int argc, char** argv) {
  qv_startup_trace("host: main");
  gl_probe_guard_install();  // before any thread: the environment is not changed under a reader
  g_autoptr(MyApplication) app = my_application_new();
  return g_application_run(G_APPLICATION(app), argc, argv);
}
