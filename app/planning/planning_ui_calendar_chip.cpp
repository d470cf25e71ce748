/*
 * Turns one task's JSON into the widget the calendar shows, a one-line face or a card, and makes
 * it clickable and draggable. CalendarTaskChip::build() reads the selected task and the task
 * filter through watch(), picks a face, wraps it in an event box and gives that box to the drag
 * source with its hooks. The faces are free functions that get what they need as arguments, so the
 * same code draws the chip and the copy that follows the pointer. A tap ends in open(), which
 * stores the task's id as the shared selection and then calls the owner's callback.
 */
#include "app/planning/planning_ui_calendar_chip.h"

#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <cstdio>

#include "app/planning/planning_ui_calendar_drop.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_avatars.h"
#include "app/tasks/tasks_ui_look.h"
#include "app/tasks/tasks_ui_row.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_cursor.h"
#include "app/ui_kit/ui_kit_delayed_tooltip.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_width_switch.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {

using tasks::flagOf;
using tasks::memberOf;

namespace {

constexpr int kCompactGhostWidth = 150;
constexpr int kCardGhostWidth = 200;
constexpr std::int64_t kTooltipDelayMs = 600;
// The width a card's status pill with its pending mark and the time need side by side.
constexpr int kPillFrom = 130;

}  // namespace

// Done is tested before overdue, so a finished task whose is_overdue flag is still set is green,
// not red. A status_color that parses to 0 counts as unreadable too and gives the palette's
// accent.
ui::AppColor calendarChipColour(const Json& task, const ui::AppPalette& palette) {
  if (flagOf(task, "is_done")) return ui::status::success;
  if (flagOf(task, "is_overdue")) return ui::status::alert;
  const std::uint32_t unreadable = 0;  // no colour text gives this, so the accent stands in
  const std::uint32_t argb = tasks::parseArgbColor(memberOf(task, "status_color"), unreadable);
  return argb == unreadable ? palette.accent : tasks::argbColour(argb);
}

namespace {

std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// Builds up to four lines: title, status with the due time, project, assignees; a part without
// text adds no line break. Unlike calendarChipTime, a due time of 00:00 is written out here, since
// the test is just whether the date parses.
std::string tooltipOf(const Json& task) {
  std::string text = jsonTextForm(memberOf(task, "title"));
  std::string status = jsonTextForm(memberOf(task, "status_name"));
  if (auto due = tasks::parseServerDate(memberOf(task, "due_date"))) {
    status += " · hạn " + twoDigits(due->time.hour) + ":" + twoDigits(due->time.minute) + " " + core::dateText(due->date);
  }
  if (!status.empty()) text += "\n" + status;
  const Json& project = memberOf(task, "project");
  if (project.is_object() && !jsonTextForm(memberOf(project, "name")).empty()) text += "\n" + jsonTextForm(project["name"]);
  std::string names;
  for (const Json& person : tasks::mapListAt(task, "assignees")) {
    const std::string name = jsonTextForm(memberOf(person, "name"));
    // Nameless people are skipped before the separator is chosen, so "A", "" and "B" give "A, B"
    // with no stray comma.
    if (name.empty()) continue;
    names += (names.empty() ? "" : ", ") + name;
  }
  if (!names.empty()) text += "\n" + names;
  return text;
}

Gtk::Label* titleLabel(const Json& task, double size, int weight, bool ellipsize) {
  const bool done = flagOf(task, "is_done");
  auto* title = ui::makeText(jsonTextForm(memberOf(task, "title")), size, weight, done ? "qv-fg-muted" : "qv-fg-text",
                             ellipsize);
  title->set_xalign(0);
  if (done) {
    // The label owns the list this returns, and it may be null. The strikethrough goes into a copy
    // so that attributes the label already has are kept; the label takes its own reference in
    // gtk_label_set_attributes, so the one held here is released after.
    PangoAttrList* current = gtk_label_get_attributes(title->gobj());
    PangoAttrList* attributes = current ? pango_attr_list_copy(current) : pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    gtk_label_set_attributes(title->gobj(), attributes);
    pango_attr_list_unref(attributes);
  }
  return title;
}

// The painters run after this function has returned, so they hold the task by value, and they work
// out the colour on each paint from the palette passed in. Selection deepens the fill from 0.14 to
// 0.30 and adds an accent border.
Gtk::Widget* compactFace(const Json& task, bool showTime, bool selected) {
  auto* face = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 4,
      [task, selected](const ui::AppPalette& p) {
        return ui::BoxDecoration{calendarChipColour(task, p).withOpacity(selected ? 0.30 : 0.14),
                                 selected ? p.accent : ui::status::clear, selected ? 1.0 : 0.0, 4};
      },
      ui::Padding{4, 0, 4, 0});
  face->set_size_request(-1, 19);
  face->set_margin_bottom(2);
  auto* bar = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [task](const ui::AppPalette& p) {
    return ui::BoxDecoration{calendarChipColour(task, p), ui::status::clear, 0, 1.5};
  });
  bar->set_size_request(3, 11);
  bar->set_valign(Gtk::ALIGN_CENTER);
  face->content().pack_start(*bar, false, false);
  const std::string time = calendarChipTime(task);
  if (showTime && !time.empty()) {
    auto* at = ui::makeText(time, 10, 400, "qv-fg-muted");
    face->content().pack_start(*at, false, false);
  }
  face->content().pack_start(*titleLabel(task, 11.5, 400, true), true, true);
  return face;
}

// The status and the due time of a card: the status as its pill beside the time, or, where the
// pill does not fit, as a dot beside its wrapped name over the time.
Gtk::Widget* cardFacts(const Json& task, bool pill) {
  // The pill and the dot take the status's own colour, not calendarChipColour, so an overdue task
  // can have a red edge and a blue status. Overdue shows here in the time's colour instead.
  const std::string statusName = jsonTextForm(memberOf(task, "status_name"));
  const ui::AppColor colour = tasks::argbColour(tasks::parseArgbColor(memberOf(task, "status_color")));
  const bool pending = flagOf(task, "pending_approval");
  const std::string time = calendarChipTime(task);
  Gtk::Label* at = nullptr;
  if (!time.empty()) {
    at = flagOf(task, "is_overdue") ? ui::makeColouredText(time, 11, 400, ui::status::alert, false)
                                    : ui::makeText(time, 11, 400, "qv-fg-muted");
    at->set_valign(Gtk::ALIGN_CENTER);
    at->set_xalign(0);
  }
  if (pill) {
    auto* facts = Gtk::make_managed<ui::WrapRow>(6, 4);
    if (!statusName.empty()) facts->add(*tasks::buildTaskStatusPill(statusName, colour, pending));
    if (at) facts->add(*at);
    return facts;
  }
  auto* facts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  if (!statusName.empty()) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
    auto* dot = ui::makeColouredText("●", 8, 400, colour, false);
    dot->set_valign(Gtk::ALIGN_START);
    line->pack_start(*dot, false, false);
    auto* name = ui::makeColouredText(statusName, 11, 500, colour, false);
    name->set_line_wrap(true);
    name->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    name->set_xalign(0);
    line->pack_start(*name, true, true);
    if (pending) {
      auto* mark = ui::makeColouredIcon(ui::glyph::clock, 12, ui::status::waiting);
      mark->set_tooltip_text(ui::translateText("Đang chờ duyệt đổi trạng thái"));
      mark->set_valign(Gtk::ALIGN_START);
      line->pack_start(*mark, false, false);
    }
    facts->pack_start(*line, false, false);
  }
  if (at) facts->pack_start(*at, false, false);
  return facts;
}

// Selection changes the border's colour and not its width, so choosing a card does not move its
// content. The one-pixel padding keeps the content off the border.
Gtk::Widget* cardFace(const Json& task, bool selected, bool personalView) {
  auto* face = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [selected](const ui::AppPalette& p) {
        return ui::BoxDecoration{p.surface, selected ? p.accent : p.border, 1, 9};
      },
      ui::Padding{1, 1, 1, 1});
  face->set_margin_bottom(6);
  auto* edge = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [task](const ui::AppPalette& p) {
    return ui::BoxDecoration{calendarChipColour(task, p), ui::status::clear, 0, 1.5};
  });
  edge->set_size_request(3, -1);
  edge->set_margin_top(6);
  edge->set_margin_bottom(6);
  edge->set_margin_start(2);
  face->content().pack_start(*edge, false, false);
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 5);
  body->set_margin_start(8);
  body->set_margin_end(8);
  body->set_margin_top(7);
  body->set_margin_bottom(7);
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto* title = titleLabel(task, 12.5, 500, false);
  title->set_line_wrap(true);
  title->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  // A label obeys a line limit only while it both wraps and ellipsizes, so the three settings
  // belong together. The width of one character keeps a long title from asking for a wide card;
  // the label still fills the room it is packed into.
  title->set_lines(3);
  title->set_ellipsize(Pango::ELLIPSIZE_END);
  title->set_max_width_chars(1);
  top->pack_start(*title, true, true);
  if (Gtk::Widget* flag = tasks::buildPriorityFlag(memberOf(task, "priority"))) {
    flag->set_valign(Gtk::ALIGN_START);
    top->pack_start(*flag, false, false);
  }
  body->pack_start(*top, false, false);
  // A card narrower than its status pill shows the status as a dot and a wrapped name instead,
  // so the name is never cut.
  auto* facts = Gtk::make_managed<WidthSwitch>([task](WidthSwitch&) { return cardFacts(task, false); });
  facts->from(kPillFrom, [task](WidthSwitch&) { return cardFacts(task, true); });
  body->pack_start(*facts, false, false);
  const Json& project = memberOf(task, "project");
  // A project that is not a JSON object counts as none. With neither a project nor assignees to
  // show, the whole line is left out, so no empty row adds the box's spacing.
  const bool showProject = personalView && project.is_object();
  const std::vector<Json> assignees = tasks::mapListAt(task, "assignees");
  if (showProject || !assignees.empty()) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
    if (showProject) {
      line->pack_start(*Gtk::make_managed<tasks::TaskPersonAvatar>(project, 13), false, false);
      line->pack_start(*ui::makeText(jsonTextForm(memberOf(project, "name")), 11, 400, "qv-fg-muted", true), true, true);
    }
    if (!assignees.empty()) line->pack_end(*Gtk::make_managed<tasks::AvatarStack>(assignees, 18, 3), false, false);
    body->pack_start(*line, false, false);
  }
  face->content().pack_start(*body, true, true);
  return face;
}

}  // namespace

// A due time of exactly midnight is read as a date without a time: 00:00 gives an empty text,
// 00:01 gives "00:01" and 9:05 gives "09:05".
std::string calendarChipTime(const Json& task) {
  const auto due = tasks::parseServerDate(memberOf(task, "due_date"));
  if (!due || (due->time.hour == 0 && due->time.minute == 0)) return {};
  return twoDigits(due->time.hour) + ":" + twoDigits(due->time.minute);
}

CalendarTaskChip::CalendarTaskChip(Json task, bool asCard, bool showTime, std::function<void()> onTap)
    : task_(std::move(task)), asCard_(asCard), showTime_(showTime), onTap_(std::move(onTap)) {}

Gtk::Widget* CalendarTaskChip::build() {
  const std::optional<std::string> selectedId = watch(tasks::selectedTaskIdProvider);
  // Without a project in the filter the tasks can come from several projects, so the cards name
  // theirs.
  const bool personalView = !watch(tasks::taskFilterProvider).projectId;
  const bool selected = selectedId && *selectedId == jsonTextForm(memberOf(task_, "id"));
  auto* source = Gtk::make_managed<Gtk::EventBox>();
  source->set_visible_window(false);
  setAccessibleName(*source, jsonTextForm(memberOf(task_, "title")));
  setAccessibleRole(*source, AccessibleRole::pushButton);
  source->add(asCard_ ? *cardFace(task_, selected, personalView) : *compactFace(task_, showTime_, selected));
  ui::setDelayedTooltip(*source, tooltipOf(task_), kTooltipDelayMs);
  // Presses on the chip's avatars and labels come to the source, so a drag starts anywhere on it.
  source->set_above_child(true);
  ui::useNamedCursor(*source, "pointer");
  // The task and ghost hooks hold copies and do not reach back into the chip; onTap alone captures
  // this.
  const Json task = task_;
  const bool asCard = asCard_, showTime = showTime_;
  TaskDragHooks drag;
  drag.task = [task] { return task; };
  drag.ghostWidth = asCard ? kCardGhostWidth : kCompactGhostWidth;
  drag.ghost = [asCard, showTime, personalView](const Json& held) {
    return asCard ? cardFace(held, false, personalView) : compactFace(held, showTime, false);
  };
  drag.onTap = [this] { open(); };
  // Fills in the hover, drop and held hooks, so it has to run before drag is moved away on the
  // next line.
  dropOnTaskTargets(drag);
  makeTaskDragSource(*source, std::move(drag));
  return source;
}

// Does nothing without a live scope or when the task has no id. The owner's callback is skipped
// then as well, so what holds the chip is not closed for a task that was not opened.
void CalendarTaskChip::open() {
  Scope* scope = findScope();
  const std::string id = jsonTextForm(memberOf(task_, "id"));
  if (!scope || scope->disposed() || id.empty()) return;
  scope->set(tasks::selectedTaskIdProvider, std::optional<std::string>(id));
  // onTap may close what holds this chip.
  if (auto tap = onTap_) tap();
}

}  // namespace qv::planning
