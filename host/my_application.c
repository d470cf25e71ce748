#include "my_application.h"

#include <string.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <quorvel/engine.h>

#include "gl_probe_guard.h"
#include "plugin_registrant.h"
#include "portal_guard.h"

struct _MyApplication {
  GtkApplication parent_instance;
  char** entrypoint_arguments;
  gchar* icon_path;  // in the project's asset folder
};

G_DEFINE_TYPE(MyApplication, my_application, GTK_TYPE_APPLICATION)

// Decoded off the interface thread: the picture takes longer to decode than a frame takes.
static void load_icon_thread(GTask* task, gpointer source, gpointer data, GCancellable* cancellable) {
  (void)source;
  (void)cancellable;
  GError* error = NULL;
  GdkPixbuf* icon = gdk_pixbuf_new_from_file((const gchar*)data, &error);
  if (icon == NULL) {
    g_task_return_error(task, error);
    return;
  }
  g_task_return_pointer(task, icon, g_object_unref);
}

typedef struct {
  GtkWindow* window;  // referenced
  GdkPixbuf* icon;    // none when missing or unreadable
} IconToSet;

static gboolean set_icon_idle(gpointer data) {
  IconToSet* pending = data;
  // A window already gone, or a missing or unreadable icon, leaves it without one; nothing to report.
  const gboolean set = pending->icon != NULL && gtk_window_get_application(pending->window) != NULL;
  if (set) gtk_window_set_icon(pending->window, pending->icon);
  qv_startup_trace(set ? "host: window icon set" : "host: no window icon");
  return G_SOURCE_REMOVE;
}

static void free_icon_to_set(gpointer data) {
  IconToSet* pending = data;
  g_object_unref(pending->window);
  g_clear_object(&pending->icon);
  g_free(pending);
}

// Setting the icon sends all its pixels to the X server, several milliseconds of the interface
// thread: it waits until nothing else is ready, so an account opening at the start never waits
// for it.
static void icon_loaded_cb(GObject* source, GAsyncResult* result, gpointer data) {
  (void)data;
  IconToSet* pending = g_new0(IconToSet, 1);
  pending->window = g_object_ref(GTK_WINDOW(source));
  pending->icon = g_task_propagate_pointer(G_TASK(result), NULL);
  g_idle_add_full(G_PRIORITY_LOW, set_icon_idle, pending, free_icon_to_set);
}

// The icon follows the window's first frame on screen: decoding it and drawing its X11 pixmaps
// take longer than the frame itself, and the window would wait for them to be shown.
static gboolean first_draw_cb(GtkWidget* window, cairo_t* cr, gpointer data) {
  (void)cr;
  (void)data;
  g_signal_handlers_disconnect_by_func(window, G_CALLBACK(first_draw_cb), NULL);
  GtkApplication* application = gtk_window_get_application(GTK_WINDOW(window));
  if (application == NULL) return FALSE;
  GTask* task = g_task_new(window, NULL, icon_loaded_cb, NULL);
  g_task_set_task_data(task, g_strdup(MY_APPLICATION(application)->icon_path), g_free);
  g_task_run_in_thread(task, load_icon_thread);
  g_object_unref(task);
  return FALSE;
}

// Shows the window once the application has drawn its first frame, so it never opens empty.
static void first_frame_cb(MyApplication* self, QvView* view) {
  (void)self;
  qv_startup_trace("host: first frame, showing the window");
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
  g_signal_connect_after(window, "draw", G_CALLBACK(first_draw_cb), NULL);
  gtk_widget_show(window);
}

// A header bar only where the desktop draws client-side decorations well: off X11, or under GNOME
// Shell. Everywhere else the window manager's own title bar with the plain title.
static gboolean use_header_bar(GtkWindow* window) {
#ifdef GDK_WINDOWING_X11
  GdkScreen* screen = gtk_window_get_screen(window);
  if (GDK_IS_X11_SCREEN(screen)) {
    const gchar* wm_name = gdk_x11_screen_get_window_manager_name(screen);
    if (wm_name == NULL || g_strcmp0(wm_name, "GNOME Shell") != 0) return FALSE;
  }
#else
  (void)window;
#endif
  return TRUE;
}

static void my_application_activate(GApplication* application) {
  MyApplication* self = MY_APPLICATION(application);
  qv_startup_trace("host: activate");
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(GTK_APPLICATION(application)));

  if (use_header_bar(window)) {
    GtkHeaderBar* header_bar = GTK_HEADER_BAR(gtk_header_bar_new());
    gtk_widget_show(GTK_WIDGET(header_bar));
    gtk_header_bar_set_title(header_bar, QV_WINDOW_TITLE);
    gtk_header_bar_set_show_close_button(header_bar, TRUE);
    gtk_window_set_titlebar(window, GTK_WIDGET(header_bar));
  } else {
    gtk_window_set_title(window, QV_WINDOW_TITLE);
  }

  gtk_window_set_default_size(window, 1280, 720);

  g_autoptr(QvProject) project = qv_project_new();
  qv_project_set_entrypoint_arguments(project, self->entrypoint_arguments);
  g_free(self->icon_path);
  self->icon_path =
      g_build_filename(qv_project_get_assets_path(project), "branding", "quorvel-icon.png", NULL);

  QvView* view = qv_view_new(project);
  GdkRGBA background;
  gdk_rgba_parse(&background, "#000000");
  qv_view_set_background_color(view, &background);
  gtk_widget_show(GTK_WIDGET(view));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

  g_signal_connect_swapped(view, "first-frame", G_CALLBACK(first_frame_cb), self);
  gtk_widget_realize(GTK_WIDGET(view));
  qv_startup_trace("host: window and view made");

  fl_register_plugins(QV_PLUGIN_REGISTRY(view));
  qv_startup_trace("host: plug-ins registered");

  gtk_widget_grab_focus(GTK_WIDGET(view));
}

static gboolean my_application_local_command_line(GApplication* application, gchar*** arguments,
                                                  int* exit_status) {
  MyApplication* self = MY_APPLICATION(application);
  // Everything after the program name goes to the application's entry point.
  self->entrypoint_arguments = g_strdupv(*arguments + 1);

  g_autoptr(GError) error = NULL;
  qv_startup_trace("host: registering");
  GDBusConnection* bus = NULL;
  const guint guard = portal_guard_install(&bus);
  const gboolean registered = g_application_register(application, NULL, &error);
  portal_guard_remove(bus, guard);
  qv_startup_trace("host: registered");
  if (!registered) {
    g_warning("Failed to register: %s", error->message);
    *exit_status = 1;
    return TRUE;
  }

  g_application_activate(application);
  *exit_status = 0;
  return TRUE;
}

static void my_application_startup(GApplication* application) {
  qv_startup_trace("host: startup");
  // GTK's first step looks the whole process up for symbols of an older GTK (through GModule and
  // the dynamic linker, whose locks the library's load holds for all its length) and loads the
  // GTK modules the desktop asks for: done here, before the load, it does not wait for it. It
  // opens no display; GTK's start below skips it.
  gtk_parse_args(NULL, NULL);
  // The application library links while GTK starts and the window is built. Not earlier: the
  // connection to the session bus loads GIO's modules, which would wait for the linker's lock.
  // The saved accounts' keyring reads are the longest wait before the first frame: the connection
  // they need opens while GTK starts.
  fl_prepare_plugins();
  qv_project_preload_app_library();
  G_APPLICATION_CLASS(my_application_parent_class)->startup(application);
  gl_probe_guard_remove();
  qv_startup_trace("host: toolkit started");
}

static void my_application_shutdown(GApplication* application) {
  G_APPLICATION_CLASS(my_application_parent_class)->shutdown(application);
}

static void my_application_dispose(GObject* object) {
  MyApplication* self = MY_APPLICATION(object);
  g_clear_pointer(&self->entrypoint_arguments, g_strfreev);
  g_clear_pointer(&self->icon_path, g_free);
  G_OBJECT_CLASS(my_application_parent_class)->dispose(object);
}

static void my_application_class_init(MyApplicationClass* klass) {
  G_APPLICATION_CLASS(klass)->activate = my_application_activate;
  G_APPLICATION_CLASS(klass)->local_command_line = my_application_local_command_line;
  G_APPLICATION_CLASS(klass)->startup = my_application_startup;
  G_APPLICATION_CLASS(klass)->shutdown = my_application_shutdown;
  G_OBJECT_CLASS(klass)->dispose = my_application_dispose;
}

static void my_application_init(MyApplication* self) { (void)self; }

MyApplication* my_application_new(void) {
  // The program name doubles as the X11 WM_CLASS, which desktops match to the .desktop file.
  g_set_prgname(QV_APPLICATION_ID);
  return MY_APPLICATION(g_object_new(my_application_get_type(), "application-id",
                                     QV_APPLICATION_ID, "flags", G_APPLICATION_NON_UNIQUE, NULL));
}
