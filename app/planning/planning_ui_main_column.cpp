/*
 * Builds the middle column of the workspace: the page of the chosen project, or the user's own
 * tasks as a header over a list or a calendar. TasksMainColumn::build picks the content from the
 * watched task filter and view choice, and describes the header in a TaskListHeaderSpec.
 * TaskListHeader turns that into one of three arrangements by its width. The search text and state
 * filter go into shared providers, not straight to the list. ShowTasksColumnButton leads the
 * header and depends on the WorkspaceLayout found among its parents.
 */
#include "app/planning/planning_ui_main_column.h"

#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/scrolledwindow.h>

#include <cstdlib>

#include "app/core/core_calendar.h"
#include "app/planning/planning_state.h"
#include "app/planning/planning_ui_calendar.h"
#include "app/planning/planning_ui_layout.h"
#include "app/planning/planning_ui_project_page.h"
#include "app/planning/planning_ui_task_list.h"
#include "app/tasks/tasks_state.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_settings_blocks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_width_switch.h"

namespace qv::planning {

using tasks::TaskFilter;
using ui::translateText;

namespace {

constexpr int kFixedSearchFrom = 600;

}  // namespace

TaskListHeader::TaskListHeader(TaskListHeaderSpec spec) : spec_(std::move(spec)) {}

Gtk::Widget* TaskListHeader::build() {
  // The outer lambda makes the width switch, the inner build(mode) only returns a factory for one
  // arrangement. Mode 0 is the narrowest, 1 has a search box of fixed width, 2 also puts the
  // actions beside the title. The factories read spec_ when they run, so it has to live as long as
  // the header.
  auto& layout = keyedRoot<WidthSwitch>("layout", [this] {
    auto build = [this](int mode) {
      return [this, mode](WidthSwitch& s) -> Gtk::Widget* {
        auto* band = Gtk::make_managed<ui::PaintedBox>(
            Gtk::ORIENTATION_VERTICAL, 12,
            [](const ui::AppPalette&) { return ui::BoxDecoration{ui::status::clear, ui::status::clear, 0, 0}; },
            ui::Padding{16, 14, 16, 12});
        auto* first = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
        // The spec carries functions that make widgets, not the widgets: each arrangement builds
        // its own tree and needs fresh ones, as a widget can have only one parent.
        if (spec_.leading) first->pack_start(*spec_.leading(), false, false);
        auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
        auto* title = ui::makeText(spec_.title, 18, 500, "qv-fg-text", true);
        ui::setFont(*title, 18, 500, nullptr, -0.2);  // a large title reads tighter
        title->set_xalign(0);
        setAccessibleRole(*title, AccessibleRole::heading);
        titles->pack_start(*title, false, false);
        if (spec_.subtitle) titles->pack_start(*spec_.subtitle(), false, false);
        first->pack_start(*titles, true, true);
        // The actions are made once per arrangement, before it is decided where they go. An empty
        // function and an empty result both leave out the row.
        const std::vector<Gtk::Widget*> made = spec_.actions ? spec_.actions() : std::vector<Gtk::Widget*>{};
        band->content().pack_start(*first, false, false);
        if (!made.empty()) {
          if (mode >= 2) {
            auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
            for (Gtk::Widget* action : made) actions->pack_start(*action, false, false);
            // The titles expand, so actions packed from the end stand at the right edge of the
            // title's line.
            first->pack_end(*actions, false, false);
          } else {
            // On their own lines the actions keep their natural width and wrap, so none is cut.
            auto* actions = Gtk::make_managed<ui::WrapRow>(8, 6);
            for (Gtk::Widget* action : made) actions->add(*action);
            band->content().pack_start(*actions, false, false);
          }
        }
        // Below 600 px the search box takes the whole width and the filter goes under it.
        Gtk::Container* second = mode == 0 ? static_cast<Gtk::Container*>(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8))
                                           : Gtk::make_managed<ui::WrapRow>(12, 8);
        // The box is kept under its key, so crossing a width limit moves the same box into the new
        // arrangement along with what is being typed. The lambda is there for the first time it is
        // needed.
        auto& search = s.keep<ui::SearchBox>("search", [this] {
          ui::SearchBoxLook look;
          look.height = 34;
          // The provider's text is read once as the starting value. From then on the box is the
          // source, and each reported change is written back to the provider.
          auto* box = Gtk::make_managed<ui::SearchBox>(
              translateText("Tìm công việc, mã TSK…"), scope().read(tasks::taskSearchProvider),
              [this](const std::string& text) { scope().set(tasks::taskSearchProvider, text); }, 260, look);
          return box;
        });
        // Set outside the lambda because a kept box still carries the size of the previous
        // arrangement. The -1 takes back the fixed width of 260.
        search.set_size_request(mode >= 1 ? 260 : -1, 34);
        if (mode == 0) search.set_hexpand(true);
        second->add(search);
        if (spec_.showStateFilter) {
          // The first string of each option is the value stored in the provider, the last is only
          // its caption, so translating a caption leaves the filter as it is.
          auto* choice = Gtk::make_managed<ui::SegmentedChoice<std::string>>(
              scope().read(tasks::taskStateFilterProvider),
              [this](std::string value) { scope().set(tasks::taskStateFilterProvider, value); },
              std::vector<ui::SegmentedChoice<std::string>::Option>{
                  {"active", ui::glyph::openCircle, translateText("Đang làm")},
                  {"done", ui::glyph::checkCircle, translateText("Đã xong")},
                  {"all", ui::glyph::checklist, translateText("Tất cả")}});
          choice->set_halign(Gtk::ALIGN_START);
          choice->set_valign(Gtk::ALIGN_CENTER);
          second->add(*choice);
        }
        band->content().pack_start(*second, false, false);
        return band;
      };
    };
    auto* widthSwitch = Gtk::make_managed<WidthSwitch>(build(0));
    // Each limit applies from its width upwards. With inlineActionsFrom at 900, for example, 500
    // px uses mode 0, 700 px mode 1 and 900 px mode 2.
    widthSwitch->from(kFixedSearchFrom, build(1));
    widthSwitch->from(spec_.inlineActionsFrom, build(2));
    return widthSwitch;
  });
  return &layout;
}

// Always returns a holder, left empty when there is nothing to show, so the header can pack it
// without a check. Both the widths and the mode are watched before the early return, so the button
// can appear after a change of either.
Gtk::Widget* ShowTasksColumnButton::build() {
  const TaskPaneWidths widths = watch(taskPaneWidthsProvider);
  auto* holder = Gtk::make_managed<Gtk::Box>();
  // Only where the column can come back: the workspace is wide enough to show it.
  WorkspaceLayout* layout = nullptr;
  // Climbs from the parent until it meets the workspace. Outside of one, layout stays null, the
  // mode is not read and the column counts as possible.
  for (Gtk::Widget* up = get_parent(); up && !layout; up = up->get_parent()) layout = dynamic_cast<WorkspaceLayout*>(up);
  const bool columnPossible = !layout || watch(layout->mode()) != WorkspaceMode::narrow;
  if (widths.nav > 0 || !columnPossible) return holder;
  auto* button = ui::makeIconButton(ui::glyph::tasksColumn, 18, translateText("Hiện cột Công việc"));
  button->set_tooltip_text(translateText("Hiện cột Công việc"));
  // The button exists only while the nav width is 0, so toggling here always brings the column
  // back.
  button->signal_clicked().connect([this] { toggleNav(scope()); });
  holder->pack_start(*button, false, false);
  return holder;
}

TasksMainColumn::TasksMainColumn() {
  set_hexpand(true);
  set_vexpand(true);
}

Gtk::Widget* TasksMainColumn::build() {
  const TaskFilter filter = watch(tasks::taskFilterProvider);
  // A project takes over the whole column and brings its own page, so nothing below applies to it.
  if (filter.projectId) {
    const std::string id = *filter.projectId;
    // The id is part of the key: going from one project to another yields a different page instead
    // of reusing the one made for the first id.
    return &keyed<ProjectPage>("project|" + id, [&id] { return Gtk::make_managed<ProjectPage>(id); });
  }
  const std::string myView = watch(myTasksViewChoice.holder());
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->get_style_context()->add_class("qv-bg-page");
  TaskListHeaderSpec header;
  header.leading = [] { return Gtk::make_managed<ShowTasksColumnButton>(); };
  bool calendar = false;
  header.title = translateText(personalViewTitle(filter));
  // Only the overdue period goes without the state filter. Every other period, the empty one
  // included, shows it.
  header.showStateFilter = filter.period != "overdue";
  // The choice between list and calendar belongs to the view without a period. With a period set,
  // calendar stays false, so a stored choice of calendar does not carry over and the list is
  // shown.
  if (filter.period.empty()) {
    calendar = myView == "calendar";
    // Captured by value because the function runs later, when the header builds an arrangement,
    // and this local is gone by then.
    header.actions = [this, calendar] {
      return std::vector<Gtk::Widget*>{Gtk::make_managed<ui::SegmentedChoice<std::string>>(
          calendar ? "calendar" : "list", [this](std::string value) { myTasksViewChoice.set(scope(), value); },
          std::vector<ui::SegmentedChoice<std::string>::Option>{
              {"list", ui::glyph::checklist, translateText("Danh sách")},
              {"calendar", ui::glyph::personalToday, translateText("Lịch")}})};
    };
  }
  // The spec is moved into the header, so it must be complete here and not be read afterwards.
  column->pack_start(*Gtk::make_managed<TaskListHeader>(std::move(header)), false, false);
  auto* divider = Gtk::make_managed<Gtk::Box>();
  divider->get_style_context()->add_class("qv-bg-border");
  divider->set_size_request(-1, 1);
  column->pack_start(*divider, false, false);
  if (calendar) {
    // The column around it is new in every build, while the calendar and the list are looked up by
    // key. Their different keys keep one from being taken for the other.
    column->pack_start(keyed<TaskCalendar>("calendar"), true, true);
  } else {
    column->pack_start(keyed<TaskList>("list"), true, true);
  }
  return column;
}

}  // namespace qv::planning
