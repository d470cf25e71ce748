/*
 * Builds the week as seven day columns of task chips, and beside it the panel or strip for tasks
 * without a date. CalendarWeekView looks up each day's tasks in the map and hands them to a
 * CalendarWeekColumn, which makes the chips and registers itself as a drop target. Drops and add
 * clicks leave through CalendarDayActions, close and open clicks through the plain callbacks. The
 * columns do not keep the task list they are given, so a changed list needs newly built widgets.
 * The only state that changes after construction is a column's held-over flag, which the drop
 * target sets and on_draw reads.
 */
#include "app/planning/planning_ui_calendar_week.h"

#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/planning/planning_ui_calendar_chip.h"
#include "app/planning/planning_ui_calendar_drop.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::planning {

using core::CalendarDate;

namespace {

// The padding of 1 on every side holds the content off the card's edge, so a child that fills the
// card does not paint over the border.
ui::PaintedBox* panelCard(int spacing) {
  auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, spacing, [](const ui::AppPalette& p) {
    return ui::BoxDecoration{p.panel, p.border, 1, 12};
  }, ui::Padding{1, 1, 1, 1});
  return card;
}

}  // namespace

CalendarWeekColumn::CalendarWeekColumn(CalendarDate day, const std::vector<Json>& tasks, bool today, bool last,
                                       CalendarDayActions actions)
    : day_(day), last_(last) {
  // Without a window of its own the column draws on its parent's, so the tint and the separator
  // painted in on_draw lie over the card's background and under the column's children.
  set_visible_window(false);
  set_app_paintable(true);
  set_hexpand(true);
  set_vexpand(true);
  setAccessibleName(*this, core::dateText(day));
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  header->set_margin_start(10);
  header->set_margin_top(8);
  header->set_margin_end(6);
  header->set_margin_bottom(8);
  auto* names = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  // weekdayOf counts from Monday as 1, the captions from index 0: a Saturday is 6 and takes
  // caption 5. The name comes from the day itself, so it stays right whatever day the week starts
  // on.
  auto* weekday = ui::makeText(calendarWeekdayCaptions()[static_cast<std::size_t>(core::weekdayOf(day) - 1)], 11, 400,
                               "qv-fg-muted", true);
  weekday->set_xalign(0);
  names->pack_start(*weekday, false, false);
  // Neither number is padded: the fifth of March reads 5/3.
  auto* date = ui::makeText(std::to_string(day.day) + "/" + std::to_string(day.month), 16, 500,
                            today ? "qv-fg-accent" : "qv-fg-text", true);
  date->set_xalign(0);
  names->pack_start(*date, false, false);
  header->pack_start(*names, true, true);
  auto* add = ui::makeIconButton(ui::glyph::add, 14, ui::translateText("Tạo việc hạn ngày này"));
  add->set_tooltip_text(ui::translateText("Tạo việc hạn ngày này"));
  add->set_valign(Gtk::ALIGN_CENTER);
  // The handler holds its own copies of the actions and the day, so it does not depend on the
  // constructor's arguments, which are gone by the time of a click. An empty onCreate makes the
  // click do nothing.
  add->signal_clicked().connect([actions, day] {
    if (actions.onCreate) actions.onCreate(day);
  });
  header->pack_end(*add, false, false);
  column->pack_start(*header, false, false);
  auto* line = Gtk::make_managed<Gtk::Box>();
  line->get_style_context()->add_class("qv-bg-border");
  line->set_size_request(-1, 1);
  column->pack_start(*line, false, false);
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  list->set_margin_start(6);
  list->set_margin_end(6);
  list->set_margin_top(6);
  list->set_margin_bottom(6);
  for (const Json& task : tasks) list->pack_start(*Gtk::make_managed<CalendarTaskChip>(task, true, true), false, false);
  column->pack_start(*list, true, true);
  Gtk::EventBox::add(*column);
  // A task already on this day is refused by the first handler, so only a real move counts as held
  // over. The last handler captures the column itself, which is also the drop target, and must
  // redraw because the tint depends on the flag.
  makeTaskDropTarget(*this, TaskDropHandlers{
      [day](const Json& task) { return calendarDayAccepts(task, day); },
      [actions, day](const Json& task) {
        if (actions.onDrop) actions.onDrop(task, day);
      },
      [this](bool held) {
        heldOver_ = held;
        queue_draw();
      }});
}

// Paints from back to front: tint, separator, then the children through the base class. Drawing
// the base first would lay the tint over the chips. The coordinates start at the column's own
// corner, also without an own window.
bool CalendarWeekColumn::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::AppPalette& p = ui::AppPalette::of(*this);
  const double w = get_allocated_width(), h = get_allocated_height();
  std::optional<ui::AppColor> fill;
  // The held tint replaces the weekend tint, they are never mixed: a Saturday with a task over it
  // shows the accent at 0.12 alone. An ordinary weekday with nothing over it keeps fill empty and
  // shows the card.
  if (heldOver_) {
    fill = p.accent.withOpacity(0.12);
  } else if (core::weekdayOf(day_) >= 6) {
    fill = p.selectedFill.withOpacity(0.35);
  }
  if (fill) {
    ui::setSource(cr, *fill);
    cr->rectangle(0, 0, w, h);
    cr->fill();
  }
  // The separator is the column's rightmost pixel. The seventh column leaves it out, as the card's
  // own border follows there.
  if (!last_) {
    ui::setSource(cr, p.border.withOpacity(0.6));
    cr->rectangle(w - 1, 0, 1, h);
    cr->fill();
  }
  return Gtk::EventBox::on_draw(cr);
}

CalendarWeekView::CalendarWeekView(CalendarDate weekStart, const std::map<CalendarDate, std::vector<Json>>& tasksByDay,
                                   CalendarDate today, CalendarDayActions actions)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  auto* card = panelCard(0);
  card->set_vexpand(true);
  // At least 7 x 120 px: wider areas share their width, narrower ones scroll sideways.
  auto* columns = Gtk::make_managed<Gtk::Grid>();
  columns->set_name("calendar-week-columns");
  columns->set_column_homogeneous(true);
  columns->set_size_request(7 * kWeekColumnWidth, -1);
  for (int i = 0; i < 7; ++i) {
    const CalendarDate day = core::addDays(weekStart, i);
    // A day without tasks may be missing from the map. find leaves the const map as it is, and the
    // column is then built with an empty list, still able to take a drop.
    const auto it = tasksByDay.find(day);
    columns->attach(*Gtk::make_managed<CalendarWeekColumn>(day, it != tasksByDay.end() ? it->second : std::vector<Json>{},
                                                          day == today, i == 6, actions),
                    i, 0);
  }
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_name("calendar-week-scroller");
  // The day headers sit inside the scrolled columns, so a long day scrolls them out of sight
  // together with its chips.
  scroller->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  // An overlay bar shows only under the pointer: the days beyond the edge would look missing.
  scroller->set_overlay_scrolling(false);
  scroller->add(*columns);
  scroller->set_vexpand(true);
  card->content().pack_start(*scroller, true, true);
  pack_start(*card, true, true);
}

UnscheduledPanel::UnscheduledPanel(const std::vector<Json>& tasks, std::function<void()> onClose)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  set_name("calendar-unscheduled");
  auto* card = panelCard(0);
  card->set_vexpand(true);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  header->set_margin_start(12);
  header->set_margin_top(8);
  header->set_margin_end(6);
  auto* title = ui::makeText(ui::translateText("Chưa xếp lịch"), 13, 500, "qv-fg-text", true);
  title->set_xalign(0);
  header->pack_start(*title, true, true);
  auto* close = ui::makeIconButton(ui::glyph::close, 14, ui::translateText("Đóng"));
  close->signal_clicked().connect([onClose] {
    if (onClose) onClose();
  });
  header->pack_end(*close, false, false);
  card->content().pack_start(*header, false, false);
  auto* hint = ui::makeText(ui::translateText("Kéo việc vào một ngày để đặt hạn (17:00)."), 11.5, 400, "qv-fg-muted");
  hint->set_line_wrap(true);
  hint->set_xalign(0);
  // A wrapping label otherwise asks for a width that suits its text. With a natural width of one
  // character it takes whatever the panel gives and wraps there, so the hint cannot widen the
  // panel.
  hint->set_max_width_chars(1);
  hint->set_margin_start(12);
  hint->set_margin_end(12);
  hint->set_margin_top(4);
  hint->set_margin_bottom(8);
  card->content().pack_start(*hint, false, false);
  // The message takes the list's place and the remaining height, so the panel keeps its shape with
  // no tasks left.
  if (tasks.empty()) {
    auto* empty = ui::makeText(ui::translateText("Mọi việc đều đã có lịch"), 12, 400, "qv-fg-muted");
    empty->set_vexpand(true);
    empty->set_valign(Gtk::ALIGN_CENTER);
    card->content().pack_start(*empty, true, true);
  } else {
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    list->set_margin_start(8);
    list->set_margin_end(8);
    list->set_margin_bottom(8);
    for (const Json& task : tasks) list->pack_start(*Gtk::make_managed<CalendarTaskChip>(task, true, true), false, false);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    // Only the height scrolls. Without a sideways bar the chips' minimum width becomes part of the
    // panel's own.
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->add(*list);
    scroller->set_vexpand(true);
    card->content().pack_start(*scroller, true, true);
  }
  pack_start(*card, true, true);
}

UnscheduledStrip::UnscheduledStrip(std::size_t count, std::function<void()> onOpen)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  set_name("calendar-unscheduled-strip");
  auto* card = panelCard(0);
  card->set_vexpand(true);
  // One text serves the label and the tooltip: with three tasks the placeholder becomes 3. The
  // count is fixed at construction.
  const std::string text = ui::translateText("Chưa xếp lịch {length}", {{"length", std::to_string(count)}});
  auto* open = Gtk::make_managed<Gtk::Button>();
  open->set_relief(Gtk::RELIEF_NONE);
  // Filling the height makes the whole strip clickable, while the icon and label inside stay at
  // the top.
  open->set_valign(Gtk::ALIGN_FILL);
  open->set_vexpand(true);
  open->set_tooltip_text(text);
  // Named like the open panel's title: it is the same panel, folded.
  setAccessibleName(*open, ui::translateText("Chưa xếp lịch"));
  auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  inside->set_valign(Gtk::ALIGN_START);
  inside->set_margin_top(8);
  inside->pack_start(*ui::makeIcon(ui::glyph::chevronLeft, 16, "qv-fg-muted"), false, false);
  auto* label = ui::makeText(text, 12, 500, "qv-fg-text");
  // Turned by 270 degrees the text reads from top to bottom, so the strip needs only a line's
  // height in width.
  label->set_angle(270);
  inside->pack_start(*label, false, false);
  open->add(*inside);
  open->signal_clicked().connect([onOpen] {
    if (onOpen) onOpen();
  });
  card->content().pack_start(*open, true, true);
  pack_start(*card, true, true);
}

}  // namespace qv::planning
