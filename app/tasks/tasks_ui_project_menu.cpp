/*
 * Builds a picker field and, on demand, a popover listing the projects. The constructor copies the
 * projects and the state of their load, so a later change of either shows only in a newly built
 * field. toggleMenu() makes a fresh list at each opening and fills entries_, from which the
 * keyboard focus is then set. An owner that rebuilds the field can ask the old one menuWanted()
 * and call openWhenShown() on the new one to keep the menu open.
 */
#include "app/tasks/tasks_ui_project_menu.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>

#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_projects.h"
#include "app/tasks/tasks_ui_avatars.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

// The nominal parts of the widest row add up to exactly this: 34 start margin of a sub-project, 22
// avatar, 10 gap, 260 name, 10 gap, 14 check mark and 10 end margin make 360. The menu does not
// scroll sideways, so a change to one of these sizes calls for checking the sum.
constexpr int kMenuMaxWidth = 360;
constexpr int kMenuMaxHeight = 420;
constexpr int kNameMaxWidth = 260;
constexpr int kFieldAvatarPx = 18;
constexpr int kMenuAvatarPx = 22;
constexpr int kSubProjectIndentPx = 24;

std::string idOf(const Json& project) { return jsonTextForm(memberOf(project, "id")); }
std::string menuNameOf(const Json& project) { return jsonTextForm(memberOf(project, "name")); }

// A project's name on one line, cut with "…" past width.
Gtk::Widget* cappedName(const std::string& name, const char* colourClass, int width) {
  auto* label = ui::makeText(name, 13, 400, colourClass, true);
  label->set_xalign(0);
  auto* limit = Gtk::make_managed<ui::WidthLimit>();
  limit->setMaxWidth(width);
  limit->add(*label);
  return limit;
}

}  // namespace

// The load's error is kept only when there is no value. A reload that failed but still carries an
// older list therefore offers that list and shows no error.
ProjectMenuField::ProjectMenuField(const MapListLoad& projects, const std::optional<std::string>& chosenId,
                                   std::function<void(const std::string&)> onChosen, std::function<void()> onRetry)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      projects_(projects.value.value_or(std::vector<Json>{})),
      loading_(projects.loading()),
      error_(projects.value ? std::nullopt : projects.error),
      onRetry_(std::move(onRetry)),
      onChosen_(std::move(onChosen)) {
  const Json* chosen = nullptr;
  // There is no early exit, so if two projects share the id, the last one is shown.
  for (const Json& project : projects_) {
    if (chosenId && idOf(project) == *chosenId) chosen = &project;
  }
  // An id that is not in the list counts as no choice: the field shows the hint and no row gets a
  // check mark.
  if (chosen) chosenId_ = chosenId;
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  if (chosen) {
    auto* avatar = Gtk::make_managed<TaskPersonAvatar>(*chosen, kFieldAvatarPx);
    avatar->set_valign(Gtk::ALIGN_CENTER);
    content->pack_start(*avatar, false, false);
    auto* name = ui::makeText(menuNameOf(*chosen), 13, 400, "qv-fg-text", true);
    name->set_xalign(0);
    content->pack_start(*name, true, true);
  } else {
    auto* hint = ui::makeText(translateText("Chọn dự án"), 13, 400, "qv-fg-muted", true);
    hint->set_xalign(0);
    content->pack_start(*hint, true, true);
  }
  FormPickerFieldOptions options;
  options.accessibleName = chosen ? menuNameOf(*chosen) : translateText("Chọn dự án");
  field_ = Gtk::make_managed<FormPickerField>(content, [this] { toggleMenu(); }, options);
  pack_start(*field_, false, false);
}

ProjectMenuField::~ProjectMenuField() = default;

Gtk::Popover* ProjectMenuField::menu() const { return menu_.get(); }

// The list asks for the field's width held between 200 and 360: a field of 150 px gives 200, one
// of 280 gives 280 and one of 500 gives 360.
Gtk::Widget* ProjectMenuField::buildList() {
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  list->set_margin_top(6);
  list->set_margin_bottom(6);
  // The old pointers belong to the menu that toggleMenu() has just dropped, so they are cleared
  // before new rows are added.
  entries_.clear();
  for (const Json& project : orderProjectsAsTree(projects_)) {
    const std::string id = idOf(project);
    auto* region = Gtk::make_managed<ui::HoverRegion>(menuNameOf(project), AccessibleRole::menuItem, [this, id] {
      if (Gtk::Popover* shown = menu_.get()) shown->popdown();
      // Reported after the menu has closed: the owner usually rebuilds this field.
      Glib::signal_idle().connect_once([chosen = onChosen_, id] {
        // Works on copies of the callback and the id and does not touch the field, which may be
        // gone by this turn.
        if (chosen) chosen(id);
      });
    });
    // The avatar draws in a window of its own: the region takes every click over its area.
    region->set_above_child(true);
    auto* fill = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 6, 120, [region](const ui::AppPalette& p) {
      return region->hovered() || region->has_focus() ? p.softFill : ui::status::clear;
    });
    // The fill's colour is worked out from the region's state at painting time, so each change of
    // hover or focus has to ask for a repaint.
    region->setOnHoverChanged([fill](bool) { fill->refresh(); });
    region->signal_focus_in_event().connect([fill](GdkEventFocus*) {
      fill->refresh();
      // False lets GTK's own focus handling go on after this.
      return false;
    });
    region->signal_focus_out_event().connect([fill](GdkEventFocus*) {
      fill->refresh();
      return false;
    });
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    // A sub-project (hạng mục) stands one step in, under its project.
    row->set_margin_start(wholeNumberOf(memberOf(project, "_depth")) >= 1 ? 10 + kSubProjectIndentPx : 10);
    row->set_margin_end(10);
    row->set_margin_top(7);
    row->set_margin_bottom(7);
    auto* avatar = Gtk::make_managed<TaskPersonAvatar>(project, kMenuAvatarPx);
    avatar->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*avatar, false, false);
    row->pack_start(*cappedName(menuNameOf(project), "qv-fg-text", kNameMaxWidth), true, true);
    if (chosenId_ && id == *chosenId_) {
      auto* check = ui::makeIcon(ui::glyph::check, 14, "qv-fg-accent");
      check->set_valign(Gtk::ALIGN_CENTER);
      row->pack_end(*check, false, false);
    }
    fill->pack_start(*row, true, true);
    region->add(*fill);
    list->pack_start(*region, false, false);
    entries_.push_back(region);
  }
  // The state line appears only in place of rows; with projects to show, a running load is not
  // mentioned.
  if (projects_.empty()) list->pack_start(*buildState(), false, false);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // Passing on the natural size lets a short list keep a small menu; scrolling starts once the
  // rows pass the maximum height.
  scroller->set_propagate_natural_width(true);
  scroller->set_propagate_natural_height(true);
  scroller->set_max_content_width(kMenuMaxWidth);
  scroller->set_max_content_height(kMenuMaxHeight);
  // At least as wide as the field it opens from, within the menu's limit.
  scroller->set_size_request(std::min(kMenuMaxWidth, std::max(200, field_->get_allocated_width())), -1);
  scroller->add(*list);
  return scroller;
}

// What the menu says without projects: that they load, why they failed, or that there are none.
Gtk::Widget* ProjectMenuField::buildState() {
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  line->set_margin_start(14);
  line->set_margin_end(14);
  line->set_margin_top(8);
  line->set_margin_bottom(8);
  if (loading_) line->pack_start(*ui::buildCentredSpinner(14), false, false);
  const std::string text = loading_ ? translateText("Đang tải dự án…") : error_ ? *error_ : translateText("Chưa có dự án nào");
  auto* label = ui::makeText(text, 12.5, 400, error_ ? "qv-fg-danger" : "qv-fg-muted", true);
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_max_width_chars(36);
  line->pack_start(*label, true, true);
  // The owner may leave onRetry out, so an error can also stand without a button.
  if (error_ && onRetry_) {
    auto* retry = ui::buildCompactActionButton(translateText("Thử lại"), onRetry_, false, ui::glyph::refresh);
    retry->set_valign(Gtk::ALIGN_CENTER);
    line->pack_start(*retry, false, false);
  }
  return line;
}

void ProjectMenuField::openWhenShown() {
  if (field_->get_mapped()) {
    toggleMenu();
    return;
  }
  // Covers the wait until the menu is really open. If the owner rebuilds the field once more in
  // between, menuWanted() still says yes and the wish is passed on.
  reopening_ = true;
  // Once, when the field first shows, after GTK has placed it.
  auto connection = std::make_shared<sigc::connection>();
  *connection = field_->signal_map().connect([this, connection] {
    connection->disconnect();
    // mem_fun ties the slot to the field, so destroying the field before the idle turn cancels the
    // call.
    Glib::signal_idle().connect_once(sigc::mem_fun(*this, &ProjectMenuField::reopen));
  });
}

void ProjectMenuField::reopen() {
  // The flag falls first, so from here menuWanted() speaks of the real menu whatever happens next.
  // A menu opened in the meantime is left alone, since toggleMenu() would close it.
  reopening_ = false;
  if (Gtk::Popover* shown = menu_.get(); shown && shown->get_visible()) return;
  if (field_->get_mapped()) toggleMenu();
}

// Uses shown_ and not the popover's visibility, which lasts through the closing fade. Picking a
// project clears shown_ before the owner is told, so a rebuild at that point does not bring the
// menu back.
bool ProjectMenuField::menuWanted() const { return reopening_ || (shown_ && menu_.get()); }

void ProjectMenuField::toggleMenu() {
  if (Gtk::Popover* shown = menu_.get(); shown && shown->get_visible()) {
    shown->popdown();
    return;
  }
  // A popover holds a single child, so one left from an earlier opening is dropped and not filled
  // again.
  menu_.drop();
  Gtk::Popover& menu = menu_.ensure(*field_);
  menu.set_position(Gtk::POS_BOTTOM);
  menu.add(*buildList());
  menu.show_all();
  // Told at once when it starts closing, while its fade still shows it.
  menu.signal_closed().connect([this] { shown_ = false; });
  menu.popup();
  shown_ = true;
  // The keyboard starts on the chosen project, else on the first one.
  Gtk::Widget* first = entries_.empty() ? nullptr : entries_.front();
  for (std::size_t i = 0; i < projects_.size() && i < entries_.size(); ++i) {
    if (chosenId_ && idOf(projects_[i]) == *chosenId_) first = entries_[i];
  }
  // entries_ is empty when the menu holds just the state line; then no row takes the focus.
  if (first) first->grab_focus();
}

}  // namespace qv::tasks
