#include "my_application.h"

#include <quorvel/engine.h>

int main(int argc, char** argv) {
  qv_startup_trace("host: main");
  g_autoptr(MyApplication) app = my_application_new();
  return g_application_run(G_APPLICATION(app), argc, argv);
}
