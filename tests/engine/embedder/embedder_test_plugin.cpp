// A plug-in library that the registry opens on its channel's first call in these tests.
#include <quorvel/engine.h>

#include <string>

extern "C" QV_ENGINE_EXPORT void qv_test_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  // The answer names the registrar the plug-in was registered with.
  auto* name = g_strdup_printf("\"%s\"", qv_plugin_registrar_get_name(registrar));
  qv_messenger_set_method_handler(
      qv_plugin_registrar_get_messenger(registrar), "test/lazy",
      [](QvMethodCall* call, gpointer data) {
        if (std::string(qv_method_call_get_name(call)) == "name") {
          qv_method_call_respond_success(call, static_cast<const gchar*>(data));
        } else {
          qv_method_call_respond_not_implemented(call);
        }
      },
      name, g_free);
}
