/*
 * Lays out and paints the bar of one task and turns the pointer's presses on it into a click or a
 * drag. Painting, hit tests, cursors and tooltips all take their numbers from one geometry
 * function, computed anew from the row and the context, so they agree on where the bar is. A row
 * has to be shown before it has anything to paint. A press remembers the part it hit, motion
 * beyond a small slop reports a drag through the actions, and the release either ends that drag or
 * selects the task. The dragged dates come back through the context's drag id and shift, not from
 * the pointer state kept here.
 */
#include "app/planning/planning_ui_timeline_bar.h"

#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_look.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_delayed_tooltip.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {

using tasks::flagOf;
using tasks::memberOf;

namespace {

// Handles need a bar of at least 20 px, so two of 7 px still leave 6 px in the middle to grab the
// whole bar.
constexpr double kHandleWidth = 7;
constexpr std::int64_t kBarTooltipMs = 500;
// A press that moves less than this is a click, not a drag.
constexpr double kClickSlop = 3;

std::string textOf(const Json& task, const char* key) {
  const Json& value = memberOf(task, key);
  return value.is_null() ? std::string() : jsonTextForm(value);
}

// A parse result of 0 stands for no usable colour, so such a task takes the accent.
ui::AppColor statusOf(const Json& task, const ui::AppColor& accent) {
  const std::uint32_t argb = tasks::parseArgbColor(memberOf(task, "status_color"), 0);
  return argb ? tasks::argbColour(argb) : accent;
}

// The absolute size is in Pango units, which keeps the text at 11 px whatever the font resolution.
// Single paragraph mode keeps a title with line breaks on one line.
Glib::RefPtr<Pango::Layout> labelLayout(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& text, int weight,
                                        bool italic) {
  auto layout = Pango::Layout::create(cr);
  layout->set_text(text);
  Pango::FontDescription font;
  font.set_family(ui::kTextFontFamily);
  font.set_absolute_size(11 * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(weight));
  if (italic) font.set_style(Pango::STYLE_ITALIC);
  layout->set_font_description(font);
  layout->set_single_paragraph_mode(true);
  return layout;
}

}  // namespace

// Horizontal positions are in chart coordinates, before scrolling; callers subtract the context's
// offset to get widget coordinates.
TimelineBarGeometry timelineBarGeometry(const TimelineRow& row, const TimelineBarContext& context) {
  TimelineBarGeometry g;
  const Json& task = row.task;
  // Only the row being dragged takes the shift. The empty check keeps a task whose id reads as
  // empty text from matching when no drag is on.
  g.dragging = !context.dragTaskId.empty() && context.dragTaskId == jsonTextForm(memberOf(task, "id"));
  g.shown = shiftedSpan(row, g.dragging ? context.shift : TimelineShift{});
  const bool phase = flagOf(task, "is_phase");
  g.left = context.days.xOf(g.shown.first);
  // A span too short for the scale still gets 6 px, enough to see and to hit.
  g.width = std::max(context.days.xOf(g.shown.end) - g.left, 6.0);
  g.height = phase ? 12 : 20;
  g.top = (kTimelineRowHeight - g.height) / 2;
  g.canEdit = flagOf(task, "can_edit") && !phase;
  // An undated or narrow bar can still be moved by its body if it is editable, but not stretched.
  g.handles = g.canEdit && !flagOf(task, "unscheduled") && g.width >= 20;
  g.insideLabel = !phase && g.width > 46;
  return g;
}

std::string timelineBarTooltip(const TimelineRow& row, const TimelineSpan& shown) {
  const Json& task = row.task;
  std::string text = textOf(task, "text") + "\n";
  // The span's end is the day after the last one: a span from 3 May with end 6 May reads 3 to 5
  // May.
  text += flagOf(task, "unscheduled")
              ? std::string("Chưa xếp lịch")
              : core::dateText(shown.first) + " → " + core::dateText(core::addDays(shown.end, -1));
  text += "\n" + textOf(task, "status_name") + " · " + std::to_string(timelinePercent(task)) + "%";
  std::string names;
  for (const Json& person : tasks::mapListAt(task, "assigned_users")) {
    names += (names.empty() ? "" : ", ") + textOf(person, "name");
  }
  if (!names.empty()) text += "\n" + names;
  if (flagOf(task, "is_phase")) text += "\nGiai đoạn: ngày tự tính theo việc con";
  return text;
}

std::string timelineBadgeText(const TimelineSpan& shown) {
  return core::dayMonthText(shown.first) + " → " + core::dayMonthText(core::addDays(shown.end, -1));
}

TimelineBarRow::TimelineBarRow(const TimelineBarContext& context, TimelineBarActions actions)
    : context_(context), actions_(std::move(actions)) {
  set_size_request(-1, kTimelineRowHeight);
  set_hexpand(true);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK | Gdk::LEAVE_NOTIFY_MASK);
}

void TimelineBarRow::show(const TimelineRow& row) {
  row_ = row;
  setAccessibleName(*this, textOf(row.task, "text"));
  refresh();
}

// The tooltip is blank during a drag and is set again only when its text changes or none is
// attached yet. The redraw is unconditional, since selection or scrolling can change without
// touching the text.
void TimelineBarRow::refresh() {
  const TimelineBarGeometry g = timelineBarGeometry(row_, context_);
  const std::string tooltip = g.dragging ? std::string() : timelineBarTooltip(row_, g.shown);
  if (tooltip != tooltip_ || !ui::delayedTooltipOf(*this)) {
    tooltip_ = tooltip;
    ui::setDelayedTooltip(*this, tooltip_, kBarTooltipMs);
  }
  queue_draw();
}

// With left 500, offset 450 and width 40 the bar covers 50 to 90: below 57 is the start handle,
// above 83 the end handle, the rest the body.
std::optional<TimelineDragPart> TimelineBarRow::partAt(double x) const {
  const TimelineBarGeometry g = timelineBarGeometry(row_, context_);
  const double left = g.left - context_.offset;
  if (x < left || x > left + g.width) return std::nullopt;
  if (g.handles && x < left + kHandleWidth) return TimelineDragPart::start;
  if (g.handles && x > left + g.width - kHandleWidth) return TimelineDragPart::end;
  return TimelineDragPart::body;
}

// Without a window nothing is remembered, so a later call can still apply the cursor. A null name
// gives back the parent window's cursor.
void TimelineBarRow::setCursor(const char* name) {
  if (cursor_ == name || !get_window()) return;
  cursor_ = name;
  get_window()->set_cursor(name ? Gdk::Cursor::create(get_display(), name) : Glib::RefPtr<Gdk::Cursor>());
}

bool TimelineBarRow::on_button_press_event(GdkEventButton* event) {
  if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return false;
  const auto part = partAt(event->x);
  // Kept apart from the drag part, because a read-only bar can't be dragged but can still be
  // clicked to select its task.
  pressedOnBar_ = part.has_value();
  if (!part) return false;
  pressed_ = timelineBarGeometry(row_, context_).canEdit ? part : std::nullopt;
  pressX_ = event->x;
  dragging_ = false;
  return true;
}

bool TimelineBarRow::on_motion_notify_event(GdkEventMotion* event) {
  if (pressed_ && (event->state & GDK_BUTTON1_MASK)) {
    // Measured from the press, not from the last event, so the receiver gets the total distance.
    // Pressed at 100, 102 is still a click; 103 starts the drag and reports 3 in the same event.
    // Once started, moving back doesn't turn it into a click.
    const double distance = event->x - pressX_;
    if (!dragging_ && std::abs(distance) >= kClickSlop) {
      dragging_ = true;
      if (actions_.dragStarted) actions_.dragStarted(row_, *pressed_);
      setCursor(*pressed_ == TimelineDragPart::body ? "grabbing" : "ew-resize");
    }
    if (dragging_ && actions_.dragMoved) actions_.dragMoved(distance, event->x_root, event->y_root);
    return true;
  }
  const auto part = partAt(event->x);
  const bool canEdit = timelineBarGeometry(row_, context_).canEdit;
  if (!part) setCursor(nullptr);
  else if (!canEdit) setCursor("pointer");
  else setCursor(*part == TimelineDragPart::body ? "grab" : "ew-resize");
  return false;
}

bool TimelineBarRow::on_button_release_event(GdkEventButton* event) {
  if (event->button != 1) return false;
  // The press state is copied and cleared first, so the row is already idle when the callback or
  // the selection runs.
  const bool wasDragging = dragging_;
  const bool onBar = pressedOnBar_;
  pressed_.reset();
  pressedOnBar_ = false;
  dragging_ = false;
  if (wasDragging) {
    setCursor("grab");
    if (actions_.dragEnded) actions_.dragEnded(event->x_root, event->y_root);
    return true;
  }
  if (!onBar) return false;
  Scope* scope = scopeAround(*this);
  if (scope && !scope->disposed()) {
    scope->set(tasks::selectedTaskIdProvider, std::optional<std::string>(jsonTextForm(memberOf(row_.task, "id"))));
  }
  return true;
}

bool TimelineBarRow::on_leave_notify_event(GdkEventCrossing*) {
  // During a drag the pointer may leave the row, and the drag cursor has to stay.
  if (!dragging_) setCursor(nullptr);
  return false;
}

bool TimelineBarRow::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::AppPalette& p = ui::AppPalette::of(*this);
  const double w = get_allocated_width();
  const Json& task = row_.task;
  const TimelineBarGeometry g = timelineBarGeometry(row_, context_);
  const bool selected = !context_.selectedId.empty() && context_.selectedId == jsonTextForm(memberOf(task, "id"));
  const bool phase = flagOf(task, "is_phase");
  const bool unscheduled = flagOf(task, "unscheduled");
  // Judged on the shown dates, so the border follows a bar while it is dragged.
  const bool overdue = timelineRowOverdue(task, g.shown, context_.today);
  const ui::AppColor status = statusOf(task, p.accent);
  const double progress =
      std::clamp(tasks::numberOf(memberOf(task, "progress")).value_or(0), 0.0, 1.0);

  if (selected) {
    ui::setSource(cr, p.accent.withOpacity(0.06));
    cr->rectangle(0, 0, w, kTimelineRowHeight);
    cr->fill();
  }
  ui::setSource(cr, p.border.withOpacity(0.5));
  cr->rectangle(0, kTimelineRowHeight - 1, w, 1);
  cr->fill();

  const double x = g.left - context_.offset;
  const double radius = phase ? 3 : 6;
  cr->save();
  // The rounded clip gives the square progress fill the bar's corners. At progress 0.35 a 200 px
  // bar is filled for 70 px.
  ui::roundedRect(cr, x, g.top, g.width, g.height, radius);
  cr->clip();
  if (!unscheduled) {
    ui::setSource(cr, status.withOpacity(phase ? 0.35 : 0.22));
    cr->paint();
    ui::setSource(cr, status.withOpacity(phase ? 0.9 : 0.55));
    cr->rectangle(x, g.top, g.width * progress, g.height);
    cr->fill();
  }
  if (g.insideLabel) {
    std::string text = textOf(task, "text");
    if (progress > 0) text = std::to_string(timelinePercent(task)) + "% · " + text;
    auto layout = labelLayout(cr, text, 400, unscheduled);
    int lw = 0, lh = 0;
    layout->get_pixel_size(lw, lh);
    // A bar that began left of the view keeps its title at the view's edge, inside the bar.
    const double labelX = std::max(x + 7, 7.0);
    // This clip narrows the rounded one, cutting a long title 7 px before the bar's end. With x at
    // -50 and width 200 the title starts at 7 and is cut at 143.
    cr->rectangle(x + 7, g.top, std::max(0.0, g.width - 14), g.height);
    cr->clip();
    ui::setSource(cr, unscheduled ? p.muted : p.text);
    cr->move_to(labelX, g.top + (g.height - lh) / 2);
    layout->show_in_cairo_context(cr);
  }
  cr->restore();
  const double borderWidth = selected ? 1.6 : 1;
  // The first match wins: selection hides the undated and overdue colours, and an undated task is
  // not painted as overdue.
  const ui::AppColor border = selected      ? p.accent
                              : unscheduled ? p.muted.withOpacity(0.5)
                              : overdue     ? ui::status::alert
                                            : status.withOpacity(0.8);
  // A stroke is centred on its path, so the path is inset by half the line width to keep the
  // border inside the bar.
  ui::roundedRect(cr, x + borderWidth / 2, g.top + borderWidth / 2, g.width - borderWidth, g.height - borderWidth,
                  radius);
  ui::setSource(cr, border);
  cr->set_line_width(borderWidth);
  // An undated task's place is only today's stand-in: a dashed outline, not a box to type in.
  if (unscheduled && !selected) cr->set_dash(std::vector<double>{3, 2}, 0);
  cr->stroke();
  cr->unset_dash();
  const double labelX = x + g.width + 6;
  // A label whose bar lies left of the view would float at its edge, cut: it is left out.
  if (!g.insideLabel && labelX >= 0) {
    std::string text = textOf(task, "text");
    if (unscheduled) text += " · " + ui::translateText("chưa xếp lịch");
    auto layout = labelLayout(cr, text, phase ? 500 : 400, unscheduled);
    int lw = 0, lh = 0;
    layout->get_pixel_size(lw, lh);
    ui::setSource(cr, p.muted);
    cr->move_to(labelX, (kTimelineRowHeight - lh) / 2.0);
    layout->show_in_cairo_context(cr);
  }
  return true;
}

}  // namespace qv::planning
