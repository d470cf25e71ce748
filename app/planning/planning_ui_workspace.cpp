/*
 * Keeps one layout widget alive and fits its panes to the state at each build.
 * TasksWorkspace::build() watches the pane widths, the selected task and the layout mode, then
 * places, updates or removes the resize handles, the column sheet and the task pane. The handles'
 * callbacks write new widths to the scope while dragging and save them at the end. The sheet is
 * driven by a flag: opening and closing only set it, manage the watches and mark the view dirty,
 * and build() does the rest. The compact header builds its own band from the filter and calls back
 * to open the sheet.
 */
#include "app/planning/planning_ui_workspace.h"

#include <gtkmm/button.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/window.h>
#include <sigc++/adaptors/track_obj.h>

#include "app/planning/planning_state.h"
#include "app/planning/planning_ui_dim_layer.h"
#include "app/planning/planning_ui_main_column.h"
#include "app/planning/planning_ui_resize_handle.h"
#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_projects.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_project_tree.h"
#include "app/tasks/tasks_ui_detail_panel.h"
#include "app/tasks/tasks_ui_create_task.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_modal_stack.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::planning {

using tasks::TaskFilter;
using ui::translateText;

namespace {

// A project list without a value counts as empty, so a project that is not found there, or not
// yet, gets the general word as its title.
std::string compactTitle(const TaskFilter& filter, const tasks::MapListLoad& projects) {
  if (!filter.projectId) return translateText(personalViewTitle(filter));
  // A project's own name, shown as written.
  return tasks::projectNameOf(projects.value.value_or(std::vector<Json>{}), *filter.projectId).value_or("Dự án");
}

}  // namespace

Gtk::Widget* TasksCompactHeader::build() {
  const TaskFilter filter = watch(tasks::taskFilterProvider);
  // The project list is watched only when the filter names a project; otherwise an empty load
  // stands in, which compactTitle() does not read.
  const tasks::MapListLoad projects = filter.projectId ? watch(tasks::openProjectsProvider) : tasks::MapListLoad{};
  auto* band = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 8,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.page, ui::status::clear, 0, 0}; },
      ui::Padding{8, 6, 12, 6});
  auto* open = Gtk::make_managed<Gtk::Button>();
  open->set_relief(Gtk::RELIEF_NONE);
  auto* openContent = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  openContent->pack_start(*ui::makeIcon(ui::glyph::tasksColumn, 18, "qv-fg-muted"), false, false);
  const std::string title = compactTitle(filter, projects);
  openContent->pack_start(*ui::makeText(title, 14, 500, "qv-fg-text", true), false, false);
  open->add(*openContent);
  // The button holds a box with an icon and a text, not a plain label, so its accessible name is
  // set by hand.
  setAccessibleName(*open, title);
  open->signal_clicked().connect([this] { if (onOpenColumn_) onOpenColumn_(); });
  band->content().pack_start(*open, false, false);
  auto* create = ui::makeIconButton(ui::glyph::add, 18, translateText("Tạo công việc"));
  create->set_tooltip_text(translateText("Tạo công việc"));
  // Copied into the handler, so the dialog starts with the project of this build, or with none in
  // a personal view.
  const std::optional<std::string> projectId = filter.projectId;
  create->signal_clicked().connect([this, projectId] { tasks::showCreateTaskDialog(*this, projectId); });
  band->content().pack_end(*create, false, false);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*band, false, false);
  auto* line = Gtk::make_managed<Gtk::Box>();
  line->get_style_context()->add_class("qv-bg-border");
  line->set_size_request(-1, 1);
  column->pack_start(*line, false, false);
  return column;
}

TasksWorkspace::TasksWorkspace() {
  set_hexpand(true);
  set_vexpand(true);
  // Its buttons, and those of the column sheet laid over it, are the compact ones of dialogs and panels.
  ui::compactButtonTheme(*this);
  setAccessible(*this, translateText("Công việc"), AccessibleRole::panel);
}

Gtk::Widget* TasksWorkspace::build() {
  const TaskPaneWidths widths = watch(taskPaneWidthsProvider);
  const std::optional<std::string> taskId = watch(tasks::selectedTaskIdProvider);
  // The function runs only to make the layout; later builds get the same one back, so the project
  // tree and the list keep their state when a width or the selection changes.
  auto& layout = keyedRoot<WorkspaceLayout>("layout", [this] {
    auto* made = Gtk::make_managed<WorkspaceLayout>();
    made->get_style_context()->add_class("qv-bg-page");
    auto* nav = Gtk::make_managed<Gtk::Box>();
    nav->get_style_context()->add_class("qv-bg-panel");
    nav->pack_start(*Gtk::make_managed<tasks::ProjectTree>(), true, true);
    made->place(WorkspaceLayout::nav, nav);
    made->place(WorkspaceLayout::main, Gtk::make_managed<TasksMainColumn>());
    made->place(WorkspaceLayout::compactHeader, Gtk::make_managed<TasksCompactHeader>([this] { openColumnSheet(); }));
    return made;
  });
  layout_ = &layout;
  // The handles' tooltips and limits differ by layout.
  const bool wide = watch(layout.mode()) == WorkspaceMode::wide;
  // Passed on before the handles are described below, which take their widths from the layout's
  // geometry where it has them.
  layout.setWidths(widths, taskId.has_value());
  const PaneGeometry& g = layout.geometry();

  PaneResizeHandleSpec navSpec;
  // A collapsed column gives 0 even if the geometry still has a width. Otherwise the width on
  // screen wins over the stored one, so a drag starts from what is seen: stored 260 and shown 220
  // gives 220, while shown 0 gives 260.
  navSpec.width = widths.nav > 0 ? (g.nav > 0 ? g.nav : widths.nav) : 0;
  navSpec.collapsed = widths.nav <= 0;
  // Read once as the drag starts, so all steps of one drag pass setNavWidth() the same earlier
  // width, whatever the steps store meanwhile.
  navSpec.onResizeStart = [this] { lastNavAtDragStart_ = scope().read(taskPaneWidthsProvider).lastNav; };
  navSpec.onResize = [this, wide](double v) {
    if (!wide) {
      // Outside the wide layout the column may take at most 34% of the workspace: at 1000 px a
      // drag to 500 stops at 340, and one to -20 stops at 0. The workspace's width is read at each
      // step, so it is current.
      const double most = 0.34 * get_allocated_width();
      v = std::clamp(v, 0.0, most);
    }
    setNavWidth(scope(), v, lastNavAtDragStart_);
  };
  // Steps of a drag change only the state in the scope; saving waits for the end.
  navSpec.onResizeEnd = [this] { savePaneWidths(scope()); };
  navSpec.onDoubleTap = [this] { toggleNav(scope()); };
  navSpec.tooltip = translateText(navSpec.collapsed ? (wide ? "Hiện cột Công việc (hoặc kéo ra)" : "Hiện cột Công việc")
                                                    : "Kéo để đổi bề rộng · nhấp đúp để thu gọn");
  // An existing handle is updated, not replaced: a drag changes the watched widths, and the handle
  // being dragged has to outlive the build that follows.
  if (auto* handle = dynamic_cast<PaneResizeHandle*>(layout.at(WorkspaceLayout::navHandle))) {
    handle->update(navSpec);
  } else {
    layout.place(WorkspaceLayout::navHandle, Gtk::make_managed<PaneResizeHandle>(navSpec));
  }

  // Both layers go together when the sheet is closed. While it is open they are made only if
  // absent, so a rebuild leaves the open sheet as it is.
  if (!columnSheetOpen_) {
    layout.place(WorkspaceLayout::sheet, nullptr);
    layout.place(WorkspaceLayout::sheetDim, nullptr);
  } else if (!layout.at(WorkspaceLayout::sheet)) {
    layout.place(WorkspaceLayout::sheetDim, Gtk::make_managed<DimLayer>([this] { closeColumnSheet(); },
                                                                         [] { return 0; }));
    auto* sheet = Gtk::make_managed<Gtk::EventBox>();  // its own window, kept above the list's
    sheet->get_style_context()->add_class("qv-bg-panel");
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    auto* edge = Gtk::make_managed<Gtk::Box>();  // where the sheet meets the list above it
    edge->get_style_context()->add_class("qv-bg-border");
    edge->set_size_request(-1, 1);
    column->pack_start(*edge, false, false);
    // A tree of its own: the one in the side column already has a parent, and a GTK widget can
    // have only one.
    column->pack_start(*Gtk::make_managed<tasks::ProjectTree>(), true, true);
    sheet->add(*column);
    setAccessible(*sheet, translateText("Công việc"), AccessibleRole::panel);
    layout.place(WorkspaceLayout::sheet, sheet);
  }

  // Without a task the pane, its handle and the dim layer all go, and the early return keeps the
  // code below from reading an empty id.
  if (!taskId) {
    layout.place(WorkspaceLayout::detail, nullptr);
    layout.place(WorkspaceLayout::detailHandle, nullptr);
    layout.place(WorkspaceLayout::dim, nullptr);
    shownTask_.clear();
    return &layout;
  }
  PaneResizeHandleSpec detailSpec;
  // Before the pane has been laid out its geometry is 0, and the stored width is used.
  detailSpec.width = g.detail > 0 ? g.detail : widths.detail;
  detailSpec.mirrored = true;
  detailSpec.onResize = [this](double v) { setDetailWidth(scope(), v); };
  detailSpec.onResizeEnd = [this] { savePaneWidths(scope()); };
  const double shownDetail = detailSpec.width;
  // Switches between two sizes by the width known at this build: 460 or 461 goes to 820, while 600
  // or 820 goes back to 460. No drag end follows, so the width is saved here.
  detailSpec.onDoubleTap = [this, shownDetail] {
    setDetailWidth(scope(), shownDetail > 461 ? 460 : 820);
    savePaneWidths(scope());
  };
  detailSpec.tooltip = translateText("Kéo để mở rộng khung chi tiết · nhấp đúp để phóng to / về mặc định");
  if (auto* handle = dynamic_cast<PaneResizeHandle*>(layout.at(WorkspaceLayout::detailHandle))) {
    handle->update(detailSpec);
  } else {
    layout.place(WorkspaceLayout::detailHandle, Gtk::make_managed<PaneResizeHandle>(detailSpec));
  }
  // Made once per opened task view and kept while tasks change. A click clears the selection,
  // which closes the pane; the width is asked of the layout at call time, so it follows a resize.
  if (!layout.at(WorkspaceLayout::dim)) {
    layout.place(WorkspaceLayout::dim, Gtk::make_managed<DimLayer>(
                                           [this] { scope().set(tasks::selectedTaskIdProvider, std::nullopt); },
                                           [&layout] { return layout.geometry().detail; }));
  }
  // The pane is kept while the same task stays open, so a rebuild caused by a width change does
  // not reset the task panel.
  if (shownTask_ != *taskId || !layout.at(WorkspaceLayout::detail)) {
    // Another task builds a fresh pane.
    shownTask_ = *taskId;
    auto* pane = Gtk::make_managed<Gtk::EventBox>();  // its own window, kept above the list's
    pane->get_style_context()->add_class("qv-bg-surface");
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    auto* edge = Gtk::make_managed<Gtk::Box>();  // where the floating pane meets the list
    edge->get_style_context()->add_class("qv-bg-border");
    edge->set_size_request(1, -1);
    row->pack_start(*edge, false, false);
    row->pack_start(*Gtk::make_managed<tasks::TaskDetailPanel>(*taskId), true, true);
    pane->add(*row);
    layout.place(WorkspaceLayout::detail, pane);
  }
  return &layout;
}

void TasksWorkspace::openColumnSheet() {
  // A second call while the sheet is open must not set up the watches again.
  if (columnSheetOpen_) return;
  columnSheetOpen_ = true;
  // A choice in the sheet closes it, and so does a dialog opened from it: the dialog's scrim is
  // over the whole window, with nothing of the sheet left beside it.
  sheetWatch_ = scope().listen(tasks::taskFilterProvider, [this](const TaskFilter&) { closeColumnSheet(); });
  // Without a window around the workspace there are no dialogs to watch, and the sheet opens all
  // the same.
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) {
    // The handler holds a bare pointer to the workspace; track_obj drops the connection when the
    // workspace is destroyed.
    dialogsWatch_ = ui::onDialogsOverChanged(*window, sigc::track_obj(
                                                          [this, window] {
                                                            // A change can also be a dialog going away, so the
                                                            // sheet closes only if one is over the window now.
                                                            if (ui::dialogIsOver(*window)) closeColumnSheet();
                                                          },
                                                          *this));
  }
  markDirty();
}

// Reached from the filter watch, the dialog watch and the dim layer, so a repeated call does
// nothing. Both watches end here, and build() takes the widgets away.
void TasksWorkspace::closeColumnSheet() {
  if (!columnSheetOpen_) return;
  columnSheetOpen_ = false;
  sheetWatch_ = {};
  // Harmless if no window was found on opening: disconnecting an empty connection does nothing.
  dialogsWatch_.disconnect();
  markDirty();
}

}  // namespace qv::planning
