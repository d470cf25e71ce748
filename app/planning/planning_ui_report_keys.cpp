/*
 * Ties two key combinations to the workspace's time on screen: mapping it connects a handler to
 * its window, unmapping disconnects it. The handler works out the project from the task filter at
 * each key press and opens the dialog directly.
 */
#include "app/planning/planning_ui_report_keys.h"

#include <glib.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>

#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_project_feature.h"
#include "app/tasks/tasks_ui_sub_project.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::planning {

namespace {

// The demo's first project, for a tour that has not opened one.
constexpr std::int64_t kFirstProject = 1;

// Falls back to the first project without a usable scope, without a project in the filter, or when
// its id does not read as a whole number.
std::int64_t openProjectOf(Gtk::Widget& workspace) {
  Scope* scope = scopeAround(workspace);
  if (!scope || scope->disposed()) return kFirstProject;
  const auto id = scope->read(tasks::taskFilterProvider).projectId;
  return id ? tasks::wholeNumberOf(Json(*id), kFirstProject) : kFirstProject;
}

bool openByKey(Gtk::Widget& workspace, GdkEventKey* event) {
  // The mask drops Caps Lock and Num Lock, which would otherwise spoil the comparison. Equality
  // also refuses extra modifiers such as Ctrl+Shift+Alt.
  const auto mods = event->state & gtk_accelerator_get_default_mod_mask();
  if (mods != (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) return false;
  if (event->keyval == GDK_KEY_F9) {
    tasks::showProjectFeatureDialog(workspace, openProjectOf(workspace),
                                    Json{{"key", "site_overview"}, {"label", "Tổng quan công trường"}});
    return true;
  }
  if (event->keyval == GDK_KEY_F10) {
    tasks::showSubProjectForm(workspace, openProjectOf(workspace));
    return true;
  }
  return false;
}

}  // namespace

void installReportTourKeys(Gtk::Widget& workspace) {
  if (!g_getenv("QV_TOUR_HOOKS")) return;
  // Heard on the window while the workspace is shown, wherever the focus is.
  auto listening = std::make_shared<sigc::connection>();
  workspace.signal_map().connect([&workspace, listening] {
    // Dropping the old connection first keeps one key press from opening two dialogs after a
    // repeated map.
    listening->disconnect();
    if (auto* window = dynamic_cast<Gtk::Window*>(workspace.get_toplevel())) {
      *listening = window->signal_key_press_event().connect(
          [&workspace](GdkEventKey* event) { return openByKey(workspace, event); }, false);
    }
  });
  // The window can outlive the workspace its handler refers to, so the handler must go when the
  // workspace is hidden.
  workspace.signal_unmap().connect([listening] { listening->disconnect(); });
}

}  // namespace qv::planning
