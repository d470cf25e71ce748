#include "quorvel/engine.h"

G_DEFINE_INTERFACE(QvPluginRegistry, qv_plugin_registry, G_TYPE_OBJECT)

static void qv_plugin_registry_default_init(QvPluginRegistryInterface*) {}

QvPluginRegistrar* qv_plugin_registry_get_registrar_for_plugin(QvPluginRegistry* registry,
                                                               const gchar* name) {
  g_return_val_if_fail(QV_IS_PLUGIN_REGISTRY(registry), nullptr);
  return QV_PLUGIN_REGISTRY_GET_IFACE(registry)->get_registrar_for_plugin(registry, name);
}

struct _QvPluginRegistrar {
  GObject parent_instance;
  gchar* name;
  QvMessenger* messenger;
  GWeakRef view;
};

G_DEFINE_TYPE(QvPluginRegistrar, qv_plugin_registrar, G_TYPE_OBJECT)

static void qv_plugin_registrar_finalize(GObject* object) {
  QvPluginRegistrar* self = QV_PLUGIN_REGISTRAR(object);
  g_free(self->name);
  g_clear_object(&self->messenger);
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
  g_object_unref(view);
  return GTK_WIDGET(view);
}
