#include "quorvel/engine.h"

#include <gmodule.h>

#include "qv_app_loader.h"

#include <cstring>
#include <map>
#include <string>

QvPluginRegistrar* qv_plugin_registrar_new_for_view(const gchar* name, QvMessenger* messenger,
                                                    GtkWidget* view);

struct _QvEngine {
  QvView* view;
  QvKeyDataCallback key_data_callback = nullptr;
  gpointer key_data_user_data = nullptr;
  QvKeyEventHandler key_event_handler = nullptr;
  gpointer key_event_user_data = nullptr;
  std::map<uint64_t, uint64_t> pressed;  // the engine's own record: physical -> logical
};

struct _QvView {
  GtkBox parent_instance;
  QvProject* project;
  QvMessenger* messenger;
  QvEngine* engine;
  GModule* app_module;
  GThread* loader;  // opens the application library while the host builds the window
  GtkWidget* root;
  GdkRGBA background;
  gboolean started;
  gboolean first_frame_emitted;
  guint first_frame_source;
  guint start_source;
  GtkWidget* key_window;  // the top-level whose key events feed the pipeline
  gulong key_press_handler;
  gulong key_release_handler;
};

static void qv_view_registry_iface_init(QvPluginRegistryInterface* iface);

G_DEFINE_TYPE_WITH_CODE(QvView, qv_view, GTK_TYPE_BOX,
                        G_IMPLEMENT_INTERFACE(QV_TYPE_PLUGIN_REGISTRY, qv_view_registry_iface_init))

enum { SIGNAL_FIRST_FRAME, SIGNAL_COUNT };
static guint view_signals[SIGNAL_COUNT];

namespace {

void emit_first_frame(QvView* self) {
  if (self->first_frame_emitted) return;
  self->first_frame_emitted = TRUE;
  qv_startup_trace("engine: first frame drawn");
  g_signal_emit(self, view_signals[SIGNAL_FIRST_FRAME], 0);
}

// Realizes what the window's map would realize, parents first. Measured before it is realized, a
// tree is measured again when it is (an overlay places its children's windows anew), and its
// text is shaped twice.
void realize_shown(GtkWidget* widget, gpointer) {
  if (!gtk_widget_get_visible(widget)) return;
  gtk_widget_realize(widget);
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), realize_shown, nullptr);
}

// The window stays hidden until the first frame, so the first frame is laid out at the window's
// size and drawn into an off-screen surface; once the window is mapped GTK draws for real.
gboolean draw_first_frame(gpointer data) {
  QvView* self = QV_VIEW(data);
  self->first_frame_source = 0;
  if (self->first_frame_emitted || self->root == nullptr) return G_SOURCE_REMOVE;

  GtkWidget* widget = GTK_WIDGET(self);
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  if (gtk_widget_get_mapped(widget)) {
    // Already on screen: the next real draw will report the frame.
    gtk_widget_queue_draw(widget);
    return G_SOURCE_REMOVE;
  }
  if (gtk_widget_get_realized(toplevel)) realize_shown(widget, nullptr);
  qv_startup_trace("engine: laying out the first frame");
  int width = 1280, height = 720;
  if (GTK_IS_WINDOW(toplevel)) gtk_window_get_size(GTK_WINDOW(toplevel), &width, &height);
  GtkRequisition minimum, natural;
  gtk_widget_get_preferred_size(widget, &minimum, &natural);
  GtkAllocation allocation{0, 0, MAX(width, minimum.width), MAX(height, minimum.height)};
  gtk_widget_size_allocate(widget, &allocation);
  qv_startup_trace("engine: first frame laid out");

  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, allocation.width, allocation.height);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(widget, cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  emit_first_frame(self);
  return G_SOURCE_REMOVE;
}

void schedule_first_frame(QvView* self) {
  if (self->first_frame_emitted || self->first_frame_source) return;
  // After GTK's own resize and redraw work, and the toolkit's rebuilds, of this turn.
  self->first_frame_source =
      g_idle_add_full(GDK_PRIORITY_REDRAW + 1, draw_first_frame, self, nullptr);
}

// When the application library cannot run, say so in the window instead of never showing it.
void show_start_failure(QvView* self, const gchar* reason) {
  g_warning("the application could not start: %s", reason);
  g_autofree gchar* text = g_strdup_printf("Không khởi động được ứng dụng: %s", reason);
  GtkWidget* label = gtk_label_new(text);
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  qv_engine_set_root_widget(self->engine, label);
}

gboolean start_application(gpointer data) {
  QvView* self = QV_VIEW(data);
  self->start_source = 0;
  QvAppLoad* loaded = qv_app_loader_join(self->loader);
  self->loader = nullptr;
  self->app_module = loaded->module;
  g_autofree gchar* load_error = loaded->error;
  g_free(loaded);
  if (self->app_module == nullptr) {
    show_start_failure(self, load_error ? load_error : "unknown error");
    return G_SOURCE_REMOVE;
  }
  gpointer symbol = nullptr;
  if (!g_module_symbol(self->app_module, QV_APP_ENTRY_POINT, &symbol) || symbol == nullptr) {
    show_start_failure(self, g_module_error());
    return G_SOURCE_REMOVE;
  }
  qv_startup_trace("engine: entry point");
  reinterpret_cast<QvAppEntryPoint>(symbol)(self->engine);
  qv_startup_trace("engine: entry point returned");
  return G_SOURCE_REMOVE;
}

gboolean on_window_key(GtkWidget*, GdkEventKey* event, gpointer data) {
  QvView* self = QV_VIEW(data);
  return qv_engine_process_key_event(self->engine, event);
}

void attach_key_window(QvView* self) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(self));
  if (!GTK_IS_WINDOW(toplevel)) toplevel = nullptr;
  if (toplevel == self->key_window) return;
  if (self->key_window) {
    g_signal_handler_disconnect(self->key_window, self->key_press_handler);
    g_signal_handler_disconnect(self->key_window, self->key_release_handler);
    g_object_remove_weak_pointer(G_OBJECT(self->key_window),
                                 reinterpret_cast<gpointer*>(&self->key_window));
  }
  self->key_window = toplevel;
  if (toplevel) {
    g_object_add_weak_pointer(G_OBJECT(toplevel), reinterpret_cast<gpointer*>(&self->key_window));
    // Connected before the window's own handler, so the application sees every key first.
    self->key_press_handler =
        g_signal_connect(toplevel, "key-press-event", G_CALLBACK(on_window_key), self);
    self->key_release_handler =
        g_signal_connect(toplevel, "key-release-event", G_CALLBACK(on_window_key), self);
  }
}

}  // namespace

static void qv_view_hierarchy_changed(GtkWidget* widget, GtkWidget* previous) {
  attach_key_window(QV_VIEW(widget));
  if (GTK_WIDGET_CLASS(qv_view_parent_class)->hierarchy_changed)
    GTK_WIDGET_CLASS(qv_view_parent_class)->hierarchy_changed(widget, previous);
}

static void qv_view_realize(GtkWidget* widget) {
  GTK_WIDGET_CLASS(qv_view_parent_class)->realize(widget);
  QvView* self = QV_VIEW(widget);
  if (!self->started) {
    self->started = TRUE;
    self->start_source = g_idle_add_full(G_PRIORITY_DEFAULT, start_application, self, nullptr);
  }
}

// The view takes the keyboard focus at the start (the host gives it), but a focus move (Tab,
// Shift+Tab, arrows) goes through the application's controls: GTK's own rule for a focusable
// container would stop on the view itself, an unnamed area that covers the window and takes the
// keys meant for the next field. The view keeps the focus only when no control takes it.
static gboolean qv_view_focus(GtkWidget* widget, GtkDirectionType direction) {
  QvView* self = QV_VIEW(widget);
  GtkWidget* root = self->root;
  if (root != nullptr && gtk_widget_child_focus(root, direction)) return TRUE;
  // Moving on from the last control leaves the view, so the window wraps round to the first.
  const gboolean cameFromInside = gtk_container_get_focus_child(GTK_CONTAINER(widget)) != nullptr;
  if (cameFromInside || gtk_widget_has_focus(widget)) return FALSE;
  gtk_widget_grab_focus(widget);
  return TRUE;
}

static gboolean qv_view_draw(GtkWidget* widget, cairo_t* cr) {
  QvView* self = QV_VIEW(widget);
  gdk_cairo_set_source_rgba(cr, &self->background);
  cairo_paint(cr);
  gboolean result = GTK_WIDGET_CLASS(qv_view_parent_class)->draw(widget, cr);
  if (self->root != nullptr && !self->first_frame_emitted && gtk_widget_get_mapped(widget)) {
    emit_first_frame(self);
  }
  return result;
}

static void qv_view_dispose(GObject* object) {
  QvView* self = QV_VIEW(object);
  // A view destroyed before its queued work ran must not be touched by it.
  if (self->first_frame_source) {
    g_source_remove(self->first_frame_source);
    self->first_frame_source = 0;
  }
  if (self->start_source) {
    g_source_remove(self->start_source);
    self->start_source = 0;
  }
  if (self->loader) {
    QvAppLoad* loaded = qv_app_loader_join(self->loader);
    self->loader = nullptr;
    g_free(loaded->error);
    g_free(loaded);  // the module stays loaded, as after a start
  }
  if (self->key_window) {
    g_signal_handler_disconnect(self->key_window, self->key_press_handler);
    g_signal_handler_disconnect(self->key_window, self->key_release_handler);
    g_object_remove_weak_pointer(G_OBJECT(self->key_window),
                                 reinterpret_cast<gpointer*>(&self->key_window));
    self->key_window = nullptr;
  }
  self->root = nullptr;
  g_clear_object(&self->project);
  G_OBJECT_CLASS(qv_view_parent_class)->dispose(object);
}

static void qv_view_finalize(GObject* object) {
  QvView* self = QV_VIEW(object);
  g_clear_object(&self->messenger);
  delete self->engine;
  // The application library stays loaded: its code may still sit in queued callbacks.
  G_OBJECT_CLASS(qv_view_parent_class)->finalize(object);
}

static void qv_view_class_init(QvViewClass* klass) {
  G_OBJECT_CLASS(klass)->dispose = qv_view_dispose;
  G_OBJECT_CLASS(klass)->finalize = qv_view_finalize;
  GTK_WIDGET_CLASS(klass)->realize = qv_view_realize;
  GTK_WIDGET_CLASS(klass)->draw = qv_view_draw;
  GTK_WIDGET_CLASS(klass)->focus = qv_view_focus;
  GTK_WIDGET_CLASS(klass)->hierarchy_changed = qv_view_hierarchy_changed;
  view_signals[SIGNAL_FIRST_FRAME] = g_signal_new("first-frame", G_TYPE_FROM_CLASS(klass),
                                                  G_SIGNAL_RUN_LAST, 0, nullptr, nullptr, nullptr,
                                                  G_TYPE_NONE, 0);
}

static void qv_view_init(QvView* self) {
  gtk_orientable_set_orientation(GTK_ORIENTABLE(self), GTK_ORIENTATION_VERTICAL);
  gtk_widget_set_can_focus(GTK_WIDGET(self), TRUE);
  self->messenger = qv_messenger_new();
  self->engine = new QvEngine{};
  self->engine->view = self;
  self->background = GdkRGBA{0, 0, 0, 1};
}

static QvPluginRegistrar* qv_view_get_registrar_for_plugin(QvPluginRegistry* registry,
                                                           const gchar* name) {
  QvView* self = QV_VIEW(registry);
  return qv_plugin_registrar_new_for_view(name, self->messenger, GTK_WIDGET(self));
}

static void qv_view_registry_iface_init(QvPluginRegistryInterface* iface) {
  iface->get_registrar_for_plugin = qv_view_get_registrar_for_plugin;
}

QvView* qv_view_new(QvProject* project) {
  g_return_val_if_fail(QV_IS_PROJECT(project), nullptr);
  QvView* self = QV_VIEW(g_object_new(QV_TYPE_VIEW, nullptr));
  self->project = QV_PROJECT(g_object_ref(project));
  self->loader =
      qv_app_loader_start(qv_project_get_app_library_path(project), qv_project_get_assets_path(project));
  return self;
}

void qv_view_set_background_color(QvView* view, const GdkRGBA* color) {
  g_return_if_fail(QV_IS_VIEW(view) && color != nullptr);
  view->background = *color;
  gtk_widget_queue_draw(GTK_WIDGET(view));
}

QvMessenger* qv_view_get_messenger(QvView* view) { return view->messenger; }

gboolean qv_view_has_drawn_first_frame(QvView* view) { return view->first_frame_emitted; }

// ---------------------------------------------------------------------------------------------
// Engine handle

gchar** qv_engine_get_arguments(QvEngine* engine) {
  return qv_project_get_entrypoint_arguments(engine->view->project);
}

const gchar* qv_engine_get_assets_path(QvEngine* engine) {
  return qv_project_get_assets_path(engine->view->project);
}

QvMessenger* qv_engine_get_messenger(QvEngine* engine) { return engine->view->messenger; }

GtkWidget* qv_engine_get_view_widget(QvEngine* engine) { return GTK_WIDGET(engine->view); }

void qv_engine_set_root_widget(QvEngine* engine, GtkWidget* root) {
  QvView* self = engine->view;
  if (self->root == root) return;
  if (self->root) gtk_container_remove(GTK_CONTAINER(self), self->root);
  self->root = root;
  if (root) {
    gtk_box_pack_start(GTK_BOX(self), root, TRUE, TRUE, 0);
    gtk_widget_show(root);
    qv_startup_trace("engine: root set");
    schedule_first_frame(self);
  }
}

void qv_engine_set_key_data_callback(QvEngine* engine, QvKeyDataCallback callback,
                                     gpointer user_data) {
  engine->key_data_callback = callback;
  engine->key_data_user_data = user_data;
}

void qv_engine_get_key_data_callback(QvEngine* engine, QvKeyDataCallback* callback,
                                     gpointer* user_data) {
  if (callback) *callback = engine->key_data_callback;
  if (user_data) *user_data = engine->key_data_user_data;
}

void qv_engine_set_key_event_handler(QvEngine* engine, QvKeyEventHandler handler,
                                     gpointer user_data) {
  engine->key_event_handler = handler;
  engine->key_event_user_data = user_data;
}

void qv_engine_get_key_event_handler(QvEngine* engine, QvKeyEventHandler* handler,
                                     gpointer* user_data) {
  if (handler) *handler = engine->key_event_handler;
  if (user_data) *user_data = engine->key_event_user_data;
}

gchar* qv_engine_get_keyboard_state(QvEngine* engine) {
  GString* out = g_string_new("{");
  bool first = true;
  for (auto& [physical, logical] : engine->pressed) {
    g_string_append_printf(out, "%s\"%" G_GUINT64_FORMAT "\":%" G_GUINT64_FORMAT,
                           first ? "" : ",", static_cast<guint64>(physical),
                           static_cast<guint64>(logical));
    first = false;
  }
  g_string_append_c(out, '}');
  return g_string_free(out, FALSE);
}

namespace {

bool answer_says_handled(const gchar* answer) {
  if (answer == nullptr) return false;
  g_autofree gchar* compact = g_strdup(answer);
  gchar* write = compact;
  for (const gchar* read = answer; *read; ++read) {
    if (!g_ascii_isspace(*read)) *write++ = *read;
  }
  *write = '\0';
  return strstr(compact, "\"handled\":true") != nullptr;
}

}  // namespace

gboolean qv_engine_process_key_event(QvEngine* engine, GdkEventKey* event) {
  const bool down = event->type == GDK_KEY_PRESS;
  const uint64_t physical = event->hardware_keycode;
  const uint64_t logical = gdk_keyval_to_lower(event->keyval);

  QvKeyData data{};
  data.timestamp_us = static_cast<int64_t>(event->time) * 1000;
  data.physical = physical;
  data.logical = logical;
  data.synthesized = FALSE;
  data.device_kind = QV_KEY_DEVICE_KEYBOARD;
  if (down) {
    data.kind = engine->pressed.count(physical) ? QV_KEY_REPEAT : QV_KEY_DOWN;
    engine->pressed[physical] = logical;
  } else {
    // Passed on even when the engine never saw the press (focus arrived with the key held):
    // the application's keyboard guard decides what to make of it.
    data.kind = QV_KEY_UP;
    engine->pressed.erase(physical);
  }
  if (engine->key_data_callback) engine->key_data_callback(&data, engine->key_data_user_data);

  if (engine->key_event_handler == nullptr) return FALSE;
  g_autofree gchar* raw = g_strdup_printf(
      "{\"type\":\"%s\",\"toolkit\":\"gtk\",\"keyCode\":%u,\"scanCode\":%u,\"modifiers\":%u,"
      "\"unicodeScalarValues\":%u,\"dispatch\":true}",
      down ? "keydown" : "keyup", event->keyval, event->hardware_keycode, event->state,
      gdk_keyval_to_unicode(event->keyval));
  g_autofree gchar* answer = engine->key_event_handler(raw, engine->key_event_user_data);
  return answer_says_handled(answer);
}
