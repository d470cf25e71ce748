/*
 * Builds a project's page out of watched state: build() reads the project map, the chosen view,
 * the open task and the "only mine" switch, and lays out header, item strip and view body from
 * them. Clicks mostly write shared state (the task filter, the view choice, the "only mine"
 * switch) that the page is built from, rather than changing widgets in place. The two menus hand a
 * string key to runMoreAction or openFeature, which read the project again and pass on to the task
 * actions or to the replaceable dialogs in projectPageHooks(). Answers that arrive later are
 * wrapped in whileAlive, since the page may be gone by then.
 */
#include "app/planning/planning_ui_project_page.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/menu.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/planning/planning_project_page.h"
#include "app/planning/planning_state.h"
#include "app/planning/planning_ui_main_column.h"
#include "app/planning/planning_ui_project_views.h"
#include "app/tasks/tasks_detail_web_link.h"
#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_project_actions.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_avatars.h"
#include "app/tasks/tasks_ui_detail_dialogs.h"
#include "app/tasks/tasks_ui_look.h"
#include "app/tasks/tasks_ui_project_category_strip.h"
#include "app/tasks/tasks_ui_project_report.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_settings_blocks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {

using tasks::memberOf;
using ui::translateText;

namespace {

// Replaces the header's default of 720 for this page: at 1000 px the actions take a line of their
// own here, where the default would keep them beside the title.
constexpr int kInlineActionsFrom = 1400;

// Opens the menu below the anchor with their right edges in line. The menu sits in no container
// that would delete it, so closing it has to. GTK emits "deactivate" before it activates the
// chosen entry, so destroying the menu right there would lose the choice; hence the delayed
// destroy.
void popUnder(Gtk::Menu& menu, Gtk::Widget& anchor) {
  menu.signal_deactivate().connect([&menu] { destroyLater(menu); });
  menu.show_all();
  menu.popup_at_widget(&anchor, Gdk::GRAVITY_SOUTH_EAST, Gdk::GRAVITY_NORTH_EAST, nullptr);
}

// "Việc của tôi": a flat chip without a border, tinted while on.
Gtk::Widget* onlyMineChip(bool on, std::function<void()> toggle) {
  // The chip keeps no state of its own: tint, glyph and text colours all follow the `on` it was
  // built with, so a change shows only once a new chip is built.
  auto* fill = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 8, 150, [on](const ui::AppPalette& p) {
    return on ? p.accent.withOpacity(0.14) : ui::status::clear;
  });
  fill->set_spacing(6);
  auto* mark = ui::makeIcon(on ? ui::glyph::check : ui::glyph::person, 14, on ? "qv-fg-accent" : "qv-fg-muted");
  mark->set_margin_start(10);
  fill->pack_start(*mark, false, false);
  auto* label = ui::makeText(translateText("Việc của tôi"), 12.5, 500, on ? "qv-fg-accent" : "qv-fg-text");
  label->set_margin_end(10);
  label->set_margin_top(7);
  label->set_margin_bottom(7);
  fill->pack_start(*label, false, false);
  auto* region = Gtk::make_managed<ui::HoverRegion>(translateText("Việc của tôi"), AccessibleRole::toggleButton,
                                                    std::move(toggle));
  region->add(*fill);
  region->set_valign(Gtk::ALIGN_CENTER);
  return region;
}

// The face of the "Chức năng" menu: a bordered box with the glyph, the label and a drop-down mark.
Gtk::Widget* featureMenuFace(std::function<void(Gtk::Widget&)> open) {
  auto* face = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 6, [](const ui::AppPalette& p) {
    return ui::BoxDecoration{ui::status::clear, p.border, 1, 8};
  }, ui::Padding{10, 6, 8, 6});
  face->content().pack_start(*ui::makeIcon(ui::glyph::projectFeatures, 15, "qv-fg-accent"), false, false);
  face->content().pack_start(*ui::makeText(translateText("Chức năng"), 12.5, 500, "qv-fg-text"), false, false);
  face->content().pack_start(*ui::makeIcon(ui::glyph::dropDown, 16, "qv-fg-muted"), false, false);
  // The click handler needs the region as the menu's anchor, but has to be passed to the region's
  // own constructor. The shared slot starts null and is filled right after construction; the
  // handler does nothing while it is null.
  auto anchor = std::make_shared<Gtk::Widget*>(nullptr);
  auto* region = Gtk::make_managed<ui::HoverRegion>(translateText("Chức năng"), AccessibleRole::pushButton,
                                                    [anchor, open = std::move(open)] {
                                                      if (*anchor) open(**anchor);
                                                    });
  *anchor = region;
  region->add(*face);
  region->set_tooltip_text(translateText("Chức năng dự án"));
  region->set_valign(Gtk::ALIGN_CENTER);
  return region;
}

// The project's "color" when it reads as one: two fallbacks differ only when it does not.
std::optional<std::uint32_t> projectColourOf(const Json& project) {
  // An unreadable colour comes back as the fallback, so it gives 0 and then 1, which differ and
  // mean "no colour". A readable one gives the same value both times, even when that value is
  // itself 0 or 1.
  const Json& colour = memberOf(project, "color");
  const std::uint32_t read = tasks::parseArgbColor(colour, 0);
  if (read != tasks::parseArgbColor(colour, 1)) return std::nullopt;
  return read;
}

// Takes the values that runMoreAction knows; "template", like any value not named here, gets the
// save-as glyph.
char32_t moreEntryGlyph(const std::string& value) {
  if (value == "ai") return ui::glyph::askAi;
  if (value == "schedule") return ui::glyph::aiSchedule;
  if (value == "web") return ui::glyph::richGlobe;
  return ui::glyph::saveAs;
}

}  // namespace

// The size is a minimum request; centring keeps the row from stretching the bar to the height of
// the text beside it.
ProjectProgressBar::ProjectProgressBar(double fraction, std::optional<std::uint32_t> argb) : fraction_(fraction), argb_(argb) {
  set_size_request(120, 5);
  set_valign(Gtk::ALIGN_CENTER);
}

bool ProjectProgressBar::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  // The tint covers the full width first, and the filled part is painted over its left end. A
  // radius of half the height makes both ends round.
  ui::paintDecoration(cr, 0, 0, w, h, ui::BoxDecoration{palette.accent.withOpacity(0.14), ui::status::clear, 0, h / 2});
  // Clamping keeps a fraction outside 0 to 1 within the bar. Rounding to whole pixels means 0.375
  // of 120 fills 45, while 0.004 gives 0.48, rounds to 0 and paints no fill.
  const double filled = std::round(w * std::clamp(fraction_, 0.0, 1.0));
  if (filled > 0) {
    ui::paintDecoration(cr, 0, 0, filled, h, ui::BoxDecoration{argb_ ? tasks::argbColour(*argb_) : palette.accent, ui::status::clear, 0, h / 2});
  }
  return true;
}

ProjectPage::ProjectPage(std::string projectId) : projectId_(std::move(projectId)) {
  set_hexpand(true);
  set_vexpand(true);
}

// Reads without watching, as its callers answer clicks and do not build widgets. A missing or
// disposed scope, a project not yet loaded and a value that is not an object all come back as null
// JSON.
Json ProjectPage::loadedProject() {
  Scope* s = findScope();
  if (!s || s->disposed()) return nullptr;
  const tasks::MapLoad load = s->read(tasks::projectProvider(projectId_));
  return load.value && load.value->is_object() ? *load.value : Json();
}

std::string ProjectPage::projectName() { return jsonTextForm(memberOf(loadedProject(), "name")); }

// Moves to another project by changing the shared task filter; this page keeps its own projectId_.
// An empty id leaves the filter alone.
void ProjectPage::openProject(const std::string& id) {
  if (id.empty()) return;
  scope().set(tasks::taskFilterProvider, tasks::TaskFilter::project(id));
}

// Runs again when a watched value changes, so it must take everything it shows from those values.
// Until the project is loaded the title is "…", and the avatar, the summary row and the item strip
// are left out.
Gtk::Widget* ProjectPage::build() {
  const tasks::MapLoad load = watch(tasks::projectProvider(projectId_));
  const std::string view = watch(projectViewChoice.holder());
  const bool taskOpen = watch(tasks::selectedTaskIdProvider).has_value();
  const bool onlyMine = watch(onlyMyTasksProvider);
  const Json project = load.value && load.value->is_object() ? *load.value : Json();
  const bool loaded = project.is_object();

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->get_style_context()->add_class("qv-bg-page");
  TaskListHeaderSpec header;
  header.title = loaded ? jsonTextForm(memberOf(project, "name")) : std::string("…");
  // Only the list and the calendar get the state filter; the board and the timeline are shown
  // without it.
  header.showStateFilter = view == "list" || view == "calendar";
  // Members, features, four views and more: on one line with the title and summary only when both fit.
  header.inlineActionsFrom = kInlineActionsFrom;
  // The header calls these functions again for each layout, long after build() has returned. They
  // therefore capture the project by value and must return new widgets on every call.
  header.leading = [project, loaded] {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    box->pack_start(*Gtk::make_managed<ShowTasksColumnButton>(), false, false);
    if (loaded) {
      auto* avatar = Gtk::make_managed<tasks::TaskPersonAvatar>(project, 34);
      avatar->set_valign(Gtk::ALIGN_CENTER);
      box->pack_start(*avatar, false, false);
    }
    return box;
  };
  if (loaded) {
    header.subtitle = [project] {
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      // Turns a percentage into the bar's fraction: 45 becomes 0.45, which fills 54 pixels of a
      // bar 120 wide. Dividing by 100.0 keeps the fraction from being cut to a whole number.
      row->pack_start(*Gtk::make_managed<ProjectProgressBar>(wholeProjectProgress(project) / 100.0,
                                                             projectColourOf(project)),
                      false, false);
      // Wraps in a narrow window rather than cutting off the due date at its end.
      auto* summary = ui::makeText(projectSummaryText(project), 12, 400, "qv-fg-muted", false);
      summary->set_xalign(0);
      summary->set_name("qv-project-summary");
      row->pack_start(*summary, true, true);
      return row;
    };
  }
  header.actions = [this, project, view, taskOpen, onlyMine] {
    std::vector<Gtk::Widget*> actions;
    const std::vector<Json> members = tasks::mapListAt(project, "members");
    // The member avatars give up their place while a task is open.
    if (!members.empty() && !taskOpen) {
      auto* stack = Gtk::make_managed<tasks::AvatarStack>(members, 26, 5);
      stack->set_valign(Gtk::ALIGN_CENTER);
      stack->set_margin_end(4);
      actions.push_back(stack);
    }
    if (view != "list") {
      // Writes the opposite of the value seen at build time; the provider is watched, so the new
      // value brings a new chip.
      actions.push_back(onlyMineChip(onlyMine, [this, onlyMine] { scope().set(onlyMyTasksProvider, !onlyMine); }));
    }
    // A project without feature items gets no button, so the menu never opens empty.
    if (!projectFeatureItems(project).empty()) {
      actions.push_back(featureMenuFace([this, project](Gtk::Widget& anchor) {
        // The menu is made on each click and destroyed once closed, so no entries are kept between
        // openings.
        auto* menu = Gtk::make_managed<Gtk::Menu>();
        // Only the key leaves the menu; openFeature looks the item up again in the project as
        // loaded at that moment.
        auto chosen = [this](const std::string& key) { openFeature(key); };
        for (const Json& item : projectFeatureItems(project)) {
          const std::string key = jsonTextForm(memberOf(item, "key"));
          const char32_t glyph = tasks::reportKindIcon(key);
          menu->append(*ui::buildMenuEntry<std::string>(key, glyph, featureEntryLabel(item), false, chosen));
        }
        popUnder(*menu, anchor);
      }));
    }
    // A choice is stored in projectViewChoice, the holder build() watches, so header and body both
    // follow from that one value.
    auto* views = Gtk::make_managed<ui::SegmentedChoice<std::string>>(
        view, [this](std::string value) { projectViewChoice.set(scope(), value); },
        std::vector<ui::SegmentedChoice<std::string>::Option>{
            {"board", ui::glyph::projectBoard, translateText("Bảng")},
            {"list", ui::glyph::checklist, translateText("Danh sách")},
            {"timeline", ui::glyph::projectTimeline, translateText("Tiến trình")},
            {"calendar", ui::glyph::personalToday, translateText("Lịch")}});
    views->set_valign(Gtk::ALIGN_CENTER);
    actions.push_back(views);
    auto* more = ui::makeIconButton(ui::glyph::more, 18, translateText("Thêm"));
    more->set_tooltip_text(translateText("Thêm"));
    more->set_valign(Gtk::ALIGN_CENTER);
    more->signal_clicked().connect([this, more, project] {
      auto* menu = Gtk::make_managed<Gtk::Menu>();
      // Each entry's value must be one that runMoreAction handles; any other closes the menu and
      // does nothing.
      auto chosen = [this](const std::string& value) { runMoreAction(value); };
      for (const MoreEntry& entry : projectMoreEntries(project)) {
        menu->append(*ui::buildMenuEntry<std::string>(entry.value, moreEntryGlyph(entry.value),
                                                      translateText(entry.label), false, chosen));
      }
      popUnder(*menu, *more);
    });
    actions.push_back(more);
    return actions;
  };
  column->pack_start(*Gtk::make_managed<TaskListHeader>(std::move(header)), false, false);
  column->pack_start(*ui::buildDivider(), false, false);
  if (loaded) {
    // The hooks are fetched when the form is asked for, not here, so a hook replaced after this
    // build still takes effect.
    auto* strip = Gtk::make_managed<tasks::ProjectCategoryStrip>(
        project, [this](const std::string& id) { openProject(id); },
        [this] { projectPageHooks().subProjectForm(*this, projectIdNumber(projectId_)); });
    column->pack_start(*strip, false, false);
  }
  // The view's name is part of the key, so the body of one view is never taken for that of
  // another.
  auto& body = keyed<Gtk::Widget>("view|" + view, [&] { return buildProjectView(view, projectIdNumber(projectId_)); });
  body.set_vexpand(true);
  column->pack_start(body, true, true);
  return column;
}

// A choice can arrive when the page has already left its scope, so that is checked before anything
// else. The project's name is read now, not when the menu was built.
void ProjectPage::runMoreAction(const std::string& value) {
  Scope* s = findScope();
  if (!s || s->disposed()) return;
  const std::int64_t id = projectIdNumber(projectId_);
  if (value == "web") {
    // The reply may come after the page is destroyed, and the handler uses `this`; whileAlive ties
    // it to the page's life. No message means there is nothing to report.
    tasks::openTaskWebLink(*s, std::nullopt, projectId_, whileAlive(*this, [this](std::optional<std::string> message) {
                             if (message) ui::showSnack(*this, *message);
                           }));
  } else if (value == "ai") {
    projectPageHooks().askAi(*this, id, projectName());
  } else if (value == "schedule") {
    projectPageHooks().aiReportSchedule(*this, id, projectName());
  } else if (value == "template") {
    saveAsTemplate();
  }
}

// Works in two waits: first for a name from the dialog, then for the save, whose message is shown
// either way. Both callbacks are bound to the page's life.
void ProjectPage::saveAsTemplate() {
  tasks::saveTaskAsTemplate(
      *this, translateText("Lưu thành mẫu dự án"), translateText("Mẫu: {p}", {{"p", projectName()}}),
      whileAlive(*this, [this](std::optional<std::string> name) {
        // The scope is looked up afresh, because it may have been disposed while the dialog was
        // open. A cancelled dialog and an empty name both end here without a message.
        Scope* s = findScope();
        if (!name || name->empty() || !s || s->disposed()) return;
        tasks::saveProjectTemplate(*s, projectId_, *name, whileAlive(*this, [this](std::string message) {
                                     ui::showSnack(*this, message);
                                   }));
      }));
}

void ProjectPage::openFeature(const std::string& key) {
  Scope* s = findScope();
  if (!s || s->disposed()) return;
  const Json project = loadedProject();
  const std::int64_t id = projectIdNumber(projectId_);
  // The project's data decides the route, so the same key may lead to a web page, an export or a
  // dialog. There is no default case: a new FeatureRoute does nothing here until it gets its own.
  switch (featureRouteOf(project, key)) {
    case FeatureRoute::none:
      return;
    case FeatureRoute::subProjects:
      projectPageHooks().subProjectForm(*this, id);
      return;
    case FeatureRoute::web:
      tasks::openTaskWebPath(*s, jsonTextForm(memberOf(featureItemOf(project, key), "path")),
                             whileAlive(*this, [this](std::optional<std::string> message) {
                               if (message) ui::showSnack(*this, *message);
                             }));
      return;
    case FeatureRoute::excel:
      exportProjectExcel(*this, projectId_);
      return;
    case FeatureRoute::dialog:
      projectPageHooks().featureDialog(*this, id, featureItemOf(project, key));
      return;
  }
}

}  // namespace qv::planning
