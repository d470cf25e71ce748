/*
 * Builds the tasks column: a heading with refresh, a create button, the fixed personal entries
 * with their counts, and the open projects. build() watches the filter, the bootstrap data and the
 * project list, so the tiles mirror that state, and a tap writes a new filter through
 * selectTaskFilter(). The text typed into the project search is view state of its own, held in
 * query_, and marks the view dirty when it changes. Personal entries and projects share
 * ProjectTreeTile, which paints itself and passes the tap on.
 */
#include "app/tasks/tasks_ui_project_tree.h"

#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_projects.h"
#include "app/tasks/tasks_values.h"
#include "app/tasks/tasks_ui_create_project.h"
#include "app/tasks/tasks_ui_create_task.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

// One row of the table below. countKey names a field of the bootstrap's counts object, and alert
// draws that figure in the alert colour. The label is source text that build() passes through
// translateText(), so the table itself holds no translated strings.
struct PersonalEntry {
  char32_t glyph;
  const char* label;
  TaskFilter filter;
  const char* countKey;
  bool alert;
};

// The order here is the order on screen. The first entry holds a default TaskFilter, so it is the
// one highlighted while the filter has its default value. Two entries with equal filters would be
// highlighted together.
const PersonalEntry kPersonalEntries[] = {
    {ui::glyph::person, "Được giao cho tôi", TaskFilter{}, "assigned", false},
    {ui::glyph::personalToday, "Hôm nay", TaskFilter{"assigned", "today", std::nullopt}, "today", false},
    {ui::glyph::overdueMark, "Quá hạn", TaskFilter{"assigned", "overdue", std::nullopt}, "overdue", true},
    {ui::glyph::weekMark, "Tuần này", TaskFilter{"assigned", "week", std::nullopt}, "week", false},
    {ui::glyph::createdMark, "Tôi đã tạo", TaskFilter{"created", "", std::nullopt}, "created", false},
    {ui::glyph::followingMark, "Đang theo dõi", TaskFilter{"following", "", std::nullopt}, "following", false},
};

// The count under key when it is a number above 0.
std::optional<std::int64_t> countOf(const std::optional<Json>& bootstrap, const char* key) {
  // The shape is checked from the outside in, so a missing key is never indexed. A counts object
  // of {"today": 0} gives no figure for "today", while 5 gives 5.
  if (!bootstrap || !bootstrap->is_object()) return std::nullopt;
  const Json counts = bootstrap->value("counts", Json());
  if (!counts.is_object() || !counts.contains(key) || !counts[key].is_number()) return std::nullopt;
  const std::int64_t count = wholeNumberOf(counts[key]);
  if (count <= 0) return std::nullopt;
  return count;
}

}  // namespace

// The tap handler goes straight to the HoverRegion base, and the label also serves as the name
// handed to it. Both leading and trailing may be null.
ProjectTreeTile::ProjectTreeTile(bool selected, std::function<void()> onTap, Gtk::Widget* leading,
                                 const std::string& label, Gtk::Widget* trailing)
    : ui::HoverRegion(label, AccessibleRole::listItem, std::move(onTap)), selected_(selected) {
  // The painter reads selected_ and hovered() each time it runs. Selection is tested first, so
  // hovering a selected tile does not change its fill.
  auto* fill = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 8, 200, [this](const ui::AppPalette& p) {
    if (selected_) return p.accent.withOpacity(0.10);
    return hovered() ? p.softFill : ui::status::clear;
  });
  // A change of hover does not alter the fill by itself; refresh() makes the painter above run
  // again.
  setOnHoverChanged([fill](bool) { fill->refresh(); });
  fill->set_spacing(10);
  fill->set_margin_bottom(1);
  auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  inner->set_margin_start(10);
  inner->set_margin_end(10);
  inner->set_margin_top(8);
  inner->set_margin_bottom(8);
  auto* lead = Gtk::make_managed<Gtk::Box>();
  // The 18 px are a minimum that keeps the labels in line when icons differ in width or there is
  // none. A wider leading widget, such as a sub project's mark with its margin, can still push its
  // label to the right.
  lead->set_size_request(18, 18);
  if (leading) {
    leading->set_halign(Gtk::ALIGN_CENTER);
    leading->set_valign(Gtk::ALIGN_CENTER);
    lead->set_center_widget(*leading);
  }
  inner->pack_start(*lead, false, false);
  auto* text = ui::makeText(label, 13, selected ? 500 : 400, selected ? "qv-fg-accent" : "qv-fg-text");
  text->set_xalign(0);
  text->set_line_wrap(true);
  text->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  // GTK applies the line limit only to a label that both wraps and ellipsizes, so these settings
  // belong together.
  text->set_lines(2);
  text->set_ellipsize(Pango::ELLIPSIZE_END);
  inner->pack_start(*text, true, true);
  if (trailing) {
    trailing->set_valign(Gtk::ALIGN_CENTER);
    inner->pack_end(*trailing, false, false);
  }
  fill->pack_start(*inner, true, true);
  add(*fill);
}

// The text emptied here is the one in taskSearchProvider. The tree's own query_ is left alone, so
// choosing a project from the search results keeps those results on screen.
void selectTaskFilter(Scope& scope, const TaskFilter& filter) {
  scope.set(taskFilterProvider, filter);
  scope.set(taskSearchProvider, std::string());
}

// An explicit hexpand, even false, stops GTK from deriving it from the children, so an expanding
// label inside cannot make the column itself ask for spare width.
ProjectTree::ProjectTree() {
  set_hexpand(false);
  set_vexpand(true);
  setAccessible(*this, translateText("Cột công việc"), AccessibleRole::panel);
}

Gtk::Widget* ProjectTree::build() {
  const TaskFilter filter = watch(taskFilterProvider);
  const std::optional<Json> bootstrap = watch(taskBootstrapProvider);
  const MapListLoad projects = watch(openProjectsProvider);

  auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  header->set_margin_start(14);
  header->set_margin_end(10);
  header->set_margin_top(12);
  auto* title = ui::makeText(translateText("Công việc"), 16, 600, "qv-fg-text", true);
  title->set_xalign(0);
  setAccessibleRole(*title, AccessibleRole::heading);
  header->pack_start(*title, true, true);
  auto* refresh = ui::makeIconButton(ui::glyph::refresh, 17, translateText("Làm mới"));
  refresh->set_tooltip_text(translateText("Làm mới"));
  refresh->signal_clicked().connect([this] { bumpTaskRefresh(scope()); });
  header->pack_end(*refresh, false, false);
  root->pack_start(*header, false, false);

  auto* create = ui::buildCompactActionButton(translateText("Tạo công việc"), {}, true, ui::glyph::add);
  create->set_size_request(-1, 38);
  create->set_margin_start(12);
  create->set_margin_end(12);
  create->set_margin_top(10);
  create->set_margin_bottom(8);
  // The click runs after build() has returned, so the handler holds its own copy. The dialog gets
  // the id of the project being viewed, or none under a filter without a project.
  const std::optional<std::string> projectId = filter.projectId;
  create->signal_clicked().connect([this, projectId] { showCreateTaskDialog(*this, projectId); });
  root->pack_start(*create, false, false);

  // The scroller is fetched by key and can still hold the list of the build before. A scrolled
  // window takes one child, so it is emptied here before the new list is added at the end.
  auto& scroller = keyed<Gtk::ScrolledWindow>("scroll");
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  destroyChildren(scroller);
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  list->set_margin_start(8);
  list->set_margin_end(8);
  list->set_margin_bottom(12);
  for (const PersonalEntry& entry : kPersonalEntries) {
    Gtk::Widget* trailing = nullptr;
    if (const auto count = countOf(bootstrap, entry.countKey)) {
      trailing = entry.alert ? static_cast<Gtk::Widget*>(ui::makeColouredText(std::to_string(*count), 12, 500,
                                                                                ui::status::alert))
                             : ui::makeText(std::to_string(*count), 12, 400, "qv-fg-muted");
    }
    // The whole filter is compared, not just its first field: "assigned" with "today" and
    // "assigned" with "week" are different entries.
    const bool selected = entry.filter == filter;
    const TaskFilter chosen = entry.filter;
    list->pack_start(*Gtk::make_managed<ProjectTreeTile>(
                         selected, [this, chosen] { selectTaskFilter(scope(), chosen); },
                         ui::makeIcon(entry.glyph, 16, selected ? "qv-fg-accent" : "qv-fg-muted"),
                         translateText(entry.label), trailing),
                     false, false);
  }

  auto* projectsHeader = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  projectsHeader->set_margin_top(14);
  projectsHeader->set_margin_start(10);
  auto* caption = ui::makeText(translateText("DỰ ÁN"), 10.5, 600, "qv-fg-muted");
  caption->set_xalign(0);
  auto* captionAttributes = ui::newFontAttributes(10.5, 600, nullptr, 1.2);
  // The label takes its own reference to the attribute list, so the one held here is released
  // right after.
  gtk_label_set_attributes(caption->gobj(), captionAttributes);
  pango_attr_list_unref(captionAttributes);
  projectsHeader->pack_start(*caption, true, true);
  auto* newProject = ui::makeIconButton(ui::glyph::add, 16, translateText("Tạo dự án"));
  newProject->set_tooltip_text(translateText("Tạo dự án"));
  newProject->signal_clicked().connect([this] { showCreateProjectDialog(*this); });
  projectsHeader->pack_end(*newProject, false, false);
  list->pack_start(*projectsHeader, false, false);

  // Without a loaded value this is an empty list, which also keeps the search box away until the
  // projects are there.
  const std::vector<Json> all = projects.value.value_or(std::vector<Json>{});
  if (all.size() >= kProjectSearchFrom) {
    auto& search = keyed<ui::SearchBox>("search", [this] {
      ui::SearchBoxLook look;
      look.height = 32;
      return Gtk::make_managed<ui::SearchBox>(translateText("Tìm dự án…"), query_, [this](const std::string& text) {
        // Text equal to the stored query is ignored, so it does not trigger a needless rebuild.
        if (text == query_) return;
        query_ = text;
        markDirty();
      }, 0, look);
    });
    search.set_margin_top(6);
    search.set_margin_bottom(6);
    search.set_margin_start(4);
    search.set_margin_end(4);
    list->pack_start(search, false, false);
  } else if (!query_.empty() && projects.value) {
    // When the list drops from 7 projects to 6 the search box goes away, and a query left behind
    // would keep filtering with no field to clear it. The test for a loaded value keeps the query
    // when the list is short merely because nothing has loaded.
    query_.clear();
  }

  if (projects.loading()) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(16, 16);
    spinner->start();
    spinner->set_margin_top(8);
    list->pack_start(*spinner, false, false);
  } else if (projects.error && !projects.value) {
    // An error is shown only when there is no value to draw. With both present, the branch below
    // draws the projects that are there.
    auto* failure = ui::makeText(*projects.error, 12, 400, "qv-fg-muted");
    failure->set_line_wrap(true);
    failure->set_xalign(0);
    failure->set_margin_start(10);
    failure->set_margin_top(6);
    list->pack_start(*failure, false, false);
  } else {
    const std::vector<Json> shown = shownProjects(all, query_);
    if (shown.empty()) {
      // With a query the text says that nothing matches; without one, that the user has joined no
      // project.
      auto* empty = ui::makeText(translateText(query_.empty() ? "Chưa tham gia dự án nào" : "Không có dự án phù hợp"), 12,
                                 400, "qv-fg-muted");
      empty->set_xalign(0);
      empty->set_margin_start(10);
      empty->set_margin_top(6);
      list->pack_start(*empty, false, false);
    } else {
      list->pack_start(*buildProjects(shown, filter), false, false);
    }
  }
  scroller.add(*list);
  scroller.set_vexpand(true);
  root->pack_start(scroller, true, true);
  return root;
}

namespace {

// "  ·  3 hạng mục" joined to the name's last word by no-break spaces: a wrapped name never starts
// a line with the dot, and the count stays whole.
std::string itemCountSuffix(std::int64_t items) {
  std::string text = "  ·  " + std::to_string(items) + " " + translateText("hạng mục");
  std::string glued;
  // Going byte by byte is sound in UTF-8, where no byte of a multi-byte character equals a space.
  // For 3 items in the source language, six spaces are replaced: two on each side of the dot, one
  // after the number and one inside the unit.
  for (const char c : text) glued += c == ' ' ? std::string("\u00A0") : std::string(1, c);
  return glued;
}

}  // namespace

// Makes one tile per project in the order given, without filtering or sorting. The filter serves
// only to find the selected project.
Gtk::Widget* ProjectTree::buildProjects(const std::vector<Json>& shown, const TaskFilter& filter) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  const bool searching = !query_.empty();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const Json& project = shown[i];
    // The id is taken in text form because the filter stores its project id as a string.
    const std::string id = jsonTextForm(project.value("id", Json()));
    const bool selected = filter.projectId && *filter.projectId == id;
    // Outside a search only a _depth of 1 marks a sub project. During a search the is_sub flag is
    // enough, so a match whose _depth is not 1 still gets the mark.
    const bool sub = wholeNumberOf(project.value("_depth", Json())) == 1 || (searching && flagOf(project, "is_sub"));
    Gtk::Widget* leading = nullptr;
    if (sub) {
      auto* icon = ui::makeIcon(ui::glyph::subItem, 11, selected ? "qv-fg-accent" : "qv-fg-muted");
      icon->set_margin_start(10);
      leading = icon;
    } else {
      auto* number = ui::makeText(std::to_string(i + 1), 11.5, 500, selected ? "qv-fg-accent" : "qv-fg-muted");
      auto* attributes = ui::newFontAttributes(11.5, 500, nullptr);
      // Tabular digits share one width, which keeps the numbers steady from row to row. The list
      // takes ownership of the inserted attribute, so only the list is released below.
      pango_attr_list_insert(attributes, pango_attr_font_features_new("tnum"));
      gtk_label_set_attributes(number->gobj(), attributes);
      pango_attr_list_unref(attributes);
      leading = number;
    }
    std::string label = jsonTextForm(project.value("name", Json()));
    const std::int64_t items = wholeNumberOf(project.value("children_count", Json()));
    // A project with no children keeps its bare name instead of showing a count of 0.
    if (items >= 1) label += itemCountSuffix(items);
    const Json progress = project.value("progress", Json());
    Gtk::Widget* trailing = nullptr;
    if (numberOf(progress)) trailing = ui::makeText(formatQuantity(progress) + "%", 11, 400, "qv-fg-muted");
    box->pack_start(*Gtk::make_managed<ProjectTreeTile>(
                        selected, [this, id] { selectTaskFilter(scope(), TaskFilter::project(id)); }, leading, label,
                        trailing),
                    false, false);
  }
  // The column scrolls as a whole: a list scrolling inside it measured its wrapped names short and
  // hid its last projects.
  return box;
}

}  // namespace qv::tasks
