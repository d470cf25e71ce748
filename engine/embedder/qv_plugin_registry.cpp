/*
 * Gives plug-ins their registrar, which leads to the messenger and the view, and can put off
 * opening a plug-in's library until its channel is first called. Lazy registration installs a
 * placeholder handler on the channel. The first call makes it load the library and run the
 * registration function, which is expected to replace the placeholder; the same call then goes to
 * whichever handler the channel has.
 */
#include "quorvel/engine.h"

#include <gmodule.h>

#include <memory>
#include <string>

#include "qv_app_loader.h"
#include "qv_messenger_private.h"

G_DEFINE_INTERFACE(QvPluginRegistry, qv_plugin_registry, G_TYPE_OBJECT)

static void qv_plugin_registry_default_init(QvPluginRegistryInterface*) {}

// The registry's implementation makes the registrar; the callers in this code unref the one they
// get.
QvPluginRegistrar* qv_plugin_registry_get_registrar_for_plugin(QvPluginRegistry* registry,
                                                               const gchar* name) {
  g_return_val_if_fail(QV_IS_PLUGIN_REGISTRY(registry), nullptr);
  return QV_PLUGIN_REGISTRY_GET_IFACE(registry)->get_registrar_for_plugin(registry, name);
}

struct _QvPluginRegistrar {
  GObject parent_instance;
  gchar* name;
  QvMessenger* messenger;
  // Weak, so a plug-in that keeps its registrar does not keep the view alive.
  GWeakRef view;
};

G_DEFINE_TYPE(QvPluginRegistrar, qv_plugin_registrar, G_TYPE_OBJECT)

static void qv_plugin_registrar_finalize(GObject* object) {
  QvPluginRegistrar* self = QV_PLUGIN_REGISTRAR(object);
  g_free(self->name);
  g_clear_object(&self->messenger);
  // GObject tracks a weak reference by its address, so it must be cleared before the instance's
  // memory is freed.
  g_weak_ref_clear(&self->view);
  G_OBJECT_CLASS(qv_plugin_registrar_parent_class)->finalize(object);
}

static void qv_plugin_registrar_class_init(QvPluginRegistrarClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = qv_plugin_registrar_finalize;
}

static void qv_plugin_registrar_init(QvPluginRegistrar* self) { g_weak_ref_init(&self->view, nullptr); }

// Used by the view's registry implementation.
QvPluginRegistrar* qv_plugin_registrar_new_for_view(const gchar* name, QvMessenger* messenger,
                                                    GtkWidget* view) {
  auto* self = QV_PLUGIN_REGISTRAR(g_object_new(QV_TYPE_PLUGIN_REGISTRAR, nullptr));
  self->name = g_strdup(name);
  self->messenger = QV_MESSENGER(g_object_ref(messenger));
  g_weak_ref_set(&self->view, view);
  return self;
}

const gchar* qv_plugin_registrar_get_name(QvPluginRegistrar* registrar) { return registrar->name; }

QvMessenger* qv_plugin_registrar_get_messenger(QvPluginRegistrar* registrar) {
  return registrar->messenger;
}

GtkWidget* qv_plugin_registrar_get_view(QvPluginRegistrar* registrar) {
  // The registrar never outlives the view in practice; the weak reference keeps a late use safe.
  GObject* view = static_cast<GObject*>(g_weak_ref_get(&registrar->view));
  if (!view) return nullptr;
  // g_weak_ref_get returned a strong reference. Dropping it makes the result borrowed, so a caller
  // that stores the view takes its own reference.
  g_object_unref(view);
  return GTK_WIDGET(view);
}

// ---------------------------------------------------------------------------------------------
// Plug-ins opened on the first call of their channel

namespace {

struct LazyPlugin {
  QvMessenger* messenger;  // not owned: it owns this record through the channel's handler
  // Registered by address, so the record must not be copied or moved; it is shared through
  // LazyPluginRef instead.
  GWeakRef registry;
  std::string name;
  std::string library;
  std::string symbol;
  bool opened = false;

  ~LazyPlugin() { g_weak_ref_clear(&registry); }

  // Opens the library and registers the plug-in; "" on success, else why not.
  std::string open() {
    // Set before the library's code runs, so a call that comes back to lazy_plugin_handle does not
    // open it a second time.
    opened = true;
    g_autoptr(GObject) owner = static_cast<GObject*>(g_weak_ref_get(&registry));
    if (owner == nullptr) return "the view of the plug-in is gone";
    g_autofree gchar* folder = qv_executable_folder();
    // A relative name is looked for in "lib" beside the executable: "libx.so" becomes
    // <folder>/lib/libx.so. An absolute path is used as it stands.
    g_autofree gchar* path = g_path_is_absolute(library.c_str())
                                 ? g_strdup(library.c_str())
                                 : g_build_filename(folder, "lib", library.c_str(), nullptr);
    // Without the lazy flag all functions are bound now, so an unresolved one fails here, where it
    // can be reported, and not in the middle of a later call.
    GModule* module = g_module_open(path, static_cast<GModuleFlags>(G_MODULE_BIND_LOCAL));
    if (module == nullptr) return g_module_error();
    gpointer function = nullptr;
    if (!g_module_symbol(module, symbol.c_str(), &function) || function == nullptr) {
      // Copied before the close, since GModule keeps only its latest error and closing can replace
      // it.
      std::string error = g_module_error();
      g_module_close(module);
      return error;
    }
    g_module_make_resident(module);  // its handlers and objects live with the messenger
    QvPluginRegistrar* registrar =
        qv_plugin_registry_get_registrar_for_plugin(QV_PLUGIN_REGISTRY(owner), name.c_str());
    reinterpret_cast<void (*)(QvPluginRegistrar*)>(function)(registrar);
    g_object_unref(registrar);
    return "";
  }
};

using LazyPluginRef = std::shared_ptr<LazyPlugin>;

// Success, failure and a library that registers nothing for the channel each end differently here.
// In the last case dispatching finds this same handler again, which sees opened set and answers
// "not implemented" instead of looping.
void lazy_plugin_handle(QvMethodCall* call, gpointer data) {
  // A copy: the plug-in's registration replaces this handler, which releases its record.
  LazyPluginRef plugin = *static_cast<LazyPluginRef*>(data);
  if (plugin->opened) {
    // The library registered no handler for the channel it was opened for.
    qv_method_call_respond_not_implemented(call);
    return;
  }
  qv_startup_trace(("engine: opening the plug-in " + plugin->name).c_str());
  const std::string error = plugin->open();
  if (!error.empty()) {
    g_warning("the plug-in %s could not be opened: %s", plugin->name.c_str(), error.c_str());
    plugin->opened = false;  // a later call tries again
    qv_method_call_respond_error(call, "plugin_unavailable", error.c_str(), "null");
    return;
  }
  // The call itself is passed on, so its arguments and callback stay the same and the caller
  // notices only a slower first answer. The messenger pointer is valid because the call holds a
  // reference to it.
  qv_messenger_dispatch_now(plugin->messenger, call);
}

}  // namespace

// Opens nothing yet, so a wrong library or symbol name shows only at the channel's first call. A
// handler already on the channel is replaced.
void qv_plugin_registry_register_lazily(QvPluginRegistry* registry, const gchar* name,
                                        const gchar* channel, const gchar* library,
                                        const gchar* register_symbol) {
  g_return_if_fail(QV_IS_PLUGIN_REGISTRY(registry) && name && channel && library && register_symbol);
  QvPluginRegistrar* registrar = qv_plugin_registry_get_registrar_for_plugin(registry, name);
  auto plugin = std::make_shared<LazyPlugin>();
  plugin->messenger = registrar->messenger;
  g_weak_ref_init(&plugin->registry, registry);
  plugin->name = name;
  plugin->library = library;
  plugin->symbol = register_symbol;
  // The shared pointer itself goes on the heap because user_data is a plain pointer. The messenger
  // deletes it when the handler is replaced or removed, or when the messenger is disposed.
  qv_messenger_set_method_handler(registrar->messenger, channel, lazy_plugin_handle,
                                  new LazyPluginRef(std::move(plugin)),
                                  [](gpointer data) { delete static_cast<LazyPluginRef*>(data); });
  g_object_unref(registrar);
}
