/*
 * Holds what starting the application needs: the entry-point arguments, the assets path and the
 * library path, in a GObject that owns all three. Init fills in defaults, setters store copies,
 * and getters lend pointers into the object. Set the library path before qv_view_new, which gives
 * it to the loader at once.
 */
#include "quorvel/engine.h"

#include <unistd.h>

#include "qv_app_loader.h"

struct _QvProject {
  GObject parent_instance;
  // Ends with a null entry; after init the pointer itself stays non-null.
  gchar** arguments;
  gchar* assets_path;
  gchar* app_library_path;
};

G_DEFINE_TYPE(QvProject, qv_project, G_TYPE_OBJECT)

static void qv_project_finalize(GObject* object) {
  QvProject* self = QV_PROJECT(object);
  g_strfreev(self->arguments);
  g_free(self->assets_path);
  g_free(self->app_library_path);
  G_OBJECT_CLASS(qv_project_parent_class)->finalize(object);
}

static void qv_project_class_init(QvProjectClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = qv_project_finalize;
}

static void qv_project_init(QvProject* self) {
  self->arguments = g_new0(gchar*, 1);
  self->app_library_path = qv_app_loader_default_path();
  self->assets_path = qv_app_loader_default_assets_path();
}

QvProject* qv_project_new(void) { return QV_PROJECT(g_object_new(QV_TYPE_PROJECT, nullptr)); }

void qv_project_set_entrypoint_arguments(QvProject* project, char** args) {
  g_return_if_fail(QV_IS_PROJECT(project));
  g_strfreev(project->arguments);
  // Null arguments become an empty vector, so readers can loop without a null check.
  project->arguments = args ? g_strdupv(args) : g_new0(gchar*, 1);
}

gchar** qv_project_get_entrypoint_arguments(QvProject* project) {
  g_return_val_if_fail(QV_IS_PROJECT(project), nullptr);
  // Borrowed: valid until the arguments are set again or the project is finalized.
  return project->arguments;
}

const gchar* qv_project_get_assets_path(QvProject* project) {
  g_return_val_if_fail(QV_IS_PROJECT(project), nullptr);
  return project->assets_path;
}

const gchar* qv_project_get_app_library_path(QvProject* project) {
  g_return_val_if_fail(QV_IS_PROJECT(project), nullptr);
  return project->app_library_path;
}

void qv_project_set_app_library_path(QvProject* project, const gchar* path) {
  g_return_if_fail(QV_IS_PROJECT(project));
  g_free(project->app_library_path);
  project->app_library_path = g_strdup(path);
}
