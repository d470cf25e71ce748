// Loaded by the view in the embedder tests: records its arguments and sets a label as root.
#include <quorvel/engine.h>

#include <string>

extern "C" __attribute__((visibility("default"))) void quorvel_app_main(QvEngine* engine) {
  std::string joined;
  for (gchar** arg = qv_engine_get_arguments(engine); *arg; ++arg) {
    if (!joined.empty()) joined += "|";
    joined += *arg;
  }
  GtkWidget* view = qv_engine_get_view_widget(engine);
  g_object_set_data_full(G_OBJECT(view), "test-app-arguments", g_strdup(joined.c_str()), g_free);
  g_object_set_data(G_OBJECT(view), "test-app-engine", engine);
  qv_engine_set_root_widget(engine, gtk_label_new("test app root"));
}
