// Where the workspace's panes go for a width: three panes side by side from 1180 px, the task
// floating over the list from 760 px, one column below.
#pragma once

#include <gtkmm/container.h>

#include <vector>

#include "app/planning/planning_state.h"
#include "engine/toolkit/toolkit_notifier.h"

namespace qv::planning {

inline constexpr int kWideWorkspaceFrom = 1180;
inline constexpr int kMediumWorkspaceFrom = 760;
inline constexpr int kHandleWidth = 7;
inline constexpr int kCollapsedHandleWidth = 14;

enum class WorkspaceMode { narrow, medium, wide };

struct PaneGeometry {
  WorkspaceMode mode = WorkspaceMode::narrow;
  int nav = 0;           // shown width of the tasks column (0: none)
  int navHandle = 0;     // 0: no handle
  int detail = 0;        // shown width of the task (0: no task)
  int detailHandle = 0;  // wide only
  bool dimmed = false;   // medium, with a task
};

WorkspaceMode workspaceModeFor(int width);
PaneGeometry paneGeometry(int width, const TaskPaneWidths& widths, bool taskOpen);

// The workspace's panes, placed by paneGeometry at each allocation; a pane set to none is not
// shown. Children: set them once, replace them as the content changes.
class WorkspaceLayout : public Gtk::Container {
 public:
  enum Slot { nav, navHandle, compactHeader, main, dim, detailHandle, detail, sheetDim, sheet, slotCount };

  WorkspaceLayout();
  ~WorkspaceLayout() override;
  // Puts widget (or none) in slot; the slot's previous widget is destroyed.
  void place(Slot slot, Gtk::Widget* widget);
  Gtk::Widget* at(Slot slot) const { return slots_[slot]; }
  void setWidths(const TaskPaneWidths& widths, bool taskOpen);
  const PaneGeometry& geometry() const { return geometry_; }
  // The mode of the last allocation, set on idle after it (views watch it).
  ValueNotifier<WorkspaceMode>& mode() { return mode_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void forall_vfunc(gboolean includeInternals, GtkCallback callback, gpointer data) override;
  void on_add(Gtk::Widget* child) override;
  void on_remove(Gtk::Widget* child) override;
  GType child_type_vfunc() const override;

 private:
  std::vector<Gtk::Widget*> slots_;
  TaskPaneWidths widths_;
  bool taskOpen_ = false;
  PaneGeometry geometry_;
  ValueNotifier<WorkspaceMode> mode_{WorkspaceMode::wide};
  sigc::connection notify_;
};

}  // namespace qv::planning
