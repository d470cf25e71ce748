/*
 * Builds the month as a card with a caption row and a grid of six weeks, each day an event box
 * holding its own copy of that day's tasks. A cell shows its tasks as chips or as dots; the chip
 * form depends on the allocated size, so on_size_allocate asks dayCellFill how many fit and
 * relayout() rebuilds the chips on idle. Clicks, drops and the overflow line go out through
 * CalendarDayActions, and the cells change no task themselves. The view keeps pointers to its
 * cells to mark the chosen day or find one.
 */
#include "app/planning/planning_ui_calendar_month.h"

#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>

#include "app/planning/planning_ui_calendar_chip.h"
#include "app/planning/planning_ui_calendar_drop.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::planning {

using core::CalendarDate;

namespace {

constexpr int kCellPadX = 4;
constexpr int kCellPadY = 3;
// The add button shows only where it leaves room for the day's label.
constexpr int kAddButtonFrom = 60;
constexpr int kCellMinHeight = 72;
// The narrow form: the day's label over one line of dots, so six weeks fit above the agenda.
constexpr int kDotsCellHeight = 40;
constexpr double kDot = 6, kDotGap = 3;

// One dot per task in its chip's colour, at most kMaxDots; the day's label says how many more.
constexpr int kMaxDots = 4;
class DayDots : public Gtk::DrawingArea {
 public:
  explicit DayDots(std::vector<Json> tasks) : tasks_(std::move(tasks)) {
    const int shown = std::min(kMaxDots, static_cast<int>(tasks_.size()));
    set_size_request(static_cast<int>(shown * (kDot + kDotGap)), static_cast<int>(kDot) + 4);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const ui::AppPalette& p = ui::AppPalette::of(*this);
    const int shown = std::min(kMaxDots, static_cast<int>(tasks_.size()));
    for (int i = 0; i < shown; ++i) {
      ui::setSource(cr, calendarChipColour(tasks_[static_cast<std::size_t>(i)], p));
      cr->arc(i * (kDot + kDotGap) + kDot / 2, 2 + kDot / 2, kDot / 2, 0, 2 * M_PI);
      cr->fill();
    }
    return true;
  }

 private:
  std::vector<Json> tasks_;
};
constexpr int kHeaderHeight = 30;

// The 1st carries its month so that the change shows within the grid: 1 May is "1/5", 17 May is
// "17".
std::string dayLabelText(CalendarDate day) {
  return day.day == 1 ? std::to_string(day.day) + "/" + std::to_string(day.month) : std::to_string(day.day);
}

}  // namespace

// Monday comes first and the index is the grid column, so the grid's start date has to be a Monday
// for the captions to match.
const std::vector<std::string>& calendarWeekdayCaptions() {
  static const std::vector<std::string> captions{"Thứ 2", "Thứ 3", "Thứ 4", "Thứ 5", "Thứ 6", "Thứ 7", "Chủ nhật"};
  return captions;
}

// Refuses the day the task is already on, so that cell does not light up and a release there
// changes nothing.
bool calendarDayAccepts(const Json& task, CalendarDate day) { return tasks::taskAnchorDate(task) != day; }

CalendarDayCell::CalendarDayCell(CalendarDate day, std::vector<Json> tasks, Place place, CalendarDayActions actions)
    : day_(day), tasks_(std::move(tasks)), place_(place), actions_(std::move(actions)) {
  set_visible_window(false);
  set_app_paintable(true);
  add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK | Gdk::BUTTON_PRESS_MASK);
  // As the grid's rows are homogeneous, six weeks ask for at least 432 pixels with chips and 240
  // with dots.
  set_size_request(-1, place_.dots ? kDotsCellHeight : kCellMinHeight);
  set_hexpand(true);
  set_vexpand(true);
  setAccessibleName(*this, core::dateText(day));
  content_.set_margin_start(kCellPadX);
  content_.set_margin_end(kCellPadX);
  content_.set_margin_top(kCellPadY);
  content_.set_margin_bottom(kCellPadY);
  header_.set_size_request(-1, static_cast<int>(kDayCellHeader));
  Gtk::Widget* label = nullptr;
  if (place_.today) {
    auto* pill = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [](const ui::AppPalette& p) {
      return ui::BoxDecoration{p.accent, ui::status::clear, 0, 10};
    }, ui::Padding{7, 0, 7, 0});
    pill->set_size_request(20, 20);
    pill->set_valign(Gtk::ALIGN_CENTER);
    auto* text = ui::makeColouredText(dayLabelText(day), 11.5, 600, ui::status::white, false);
    pill->content().pack_start(*text, true, true);
    label = pill;
  } else {
    auto* text = ui::makeText(dayLabelText(day), 11.5, 400, "qv-fg-muted");
    if (place_.outsideMonth) text->set_opacity(0.5);
    text->set_valign(Gtk::ALIGN_CENTER);
    label = text;
  }
  header_.pack_start(*label, false, false);
  auto* addButton = ui::makeIconButton(ui::glyph::add, 13, ui::translateText("Tạo việc hạn ngày này"));
  addButton->set_tooltip_text(ui::translateText("Tạo việc hạn ngày này"));
  // Keeps a show_all() on the calendar from revealing the button, whose visibility follows the
  // pointer and the cell's width.
  addButton->set_no_show_all(true);
  addButton->set_valign(Gtk::ALIGN_CENTER);
  addButton->signal_clicked().connect([this] {
    if (actions_.onCreate) actions_.onCreate(day_);
  });
  add_ = addButton;
  header_.pack_end(*addButton, false, false);
  content_.pack_start(header_, false, false);
  content_.pack_start(chips_, false, false);
  add(content_);
  // Dots do not depend on the cell's size, so they are made here; chips wait for an allocation.
  if (place_.dots) relayout();
  makeTaskDropTarget(*this, TaskDropHandlers{
      [day](const Json& task) { return calendarDayAccepts(task, day); },
      [this](const Json& task) {
        if (actions_.onDrop) actions_.onDrop(task, day_);
      },
      [this](bool held) {
        heldOver_ = held;
        queue_draw();
      }});
}

// The idle callback holds this, so a pending one must be cut off before the cell is gone.
CalendarDayCell::~CalendarDayCell() { relayoutSoon_.disconnect(); }

// At most one background is chosen, with the held task first: a Saturday outside the month under a
// held task gets just the accent tint. The chosen mark goes over it, then the separators, and the
// base class draws the children last, on top.
bool CalendarDayCell::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::AppPalette& p = ui::AppPalette::of(*this);
  const double w = get_allocated_width(), h = get_allocated_height();
  const int weekday = core::weekdayOf(day_);
  std::optional<ui::AppColor> fill;
  if (heldOver_) {
    fill = p.accent.withOpacity(0.12);
  } else if (place_.outsideMonth) {
    // Neutral, so the next month's first days do not read as a weekend.
    fill = p.border.withOpacity(0.45);
  } else if (weekday >= 6) {
    fill = p.selectedFill.withOpacity(0.35);
  }
  if (fill) {
    ui::setSource(cr, *fill);
    cr->rectangle(0, 0, w, h);
    cr->fill();
  }
  if (chosen_) {
    ui::setSource(cr, p.accent.withOpacity(0.12));
    cr->rectangle(0, 0, w, h);
    cr->fill();
    ui::setSource(cr, p.accent);
    cr->set_line_width(1.5);
    // The stroke is 1.5 wide, so in a cell 100 wide it runs from 0.25 to 98.75 and stays clear of
    // the separator at 99.
    cr->rectangle(1, 1, w - 3, h - 3);
    cr->stroke();
  }
  ui::setSource(cr, p.border.withOpacity(0.6));
  // A cell draws just its right and bottom lines, so neighbours do not double them; the last
  // column and row leave theirs to the card's border.
  if (!place_.lastColumn) {
    cr->rectangle(w - 1, 0, 1, h);
    cr->fill();
  }
  if (!place_.lastRow) {
    cr->rectangle(0, h - 1, w, 1);
    cr->fill();
  }
  return Gtk::EventBox::on_draw(cr);
}

void CalendarDayCell::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::EventBox::on_size_allocate(allocation);
  // The dots fit any cell: they were laid out once.
  if (place_.dots) return;
  const DayCellFill fill = dayCellFill(allocation.get_height() - 2 * kCellPadY, allocation.get_width(),
                                       static_cast<int>(tasks_.size()));
  const bool addFits = allocation.get_width() >= kAddButtonFrom;
  // Nothing is queued when the content already matches, which also ends the cycle of relayout and
  // new allocation. One pending run is enough for later sizes, because relayout() reads the
  // allocation when it runs.
  if ((fill == fill_ && add_->get_visible() == (hovered_ && addFits)) || relayoutSoon_.connected()) return;
  // Changed on idle: a cell never changes its children while it is being allocated.
  relayoutSoon_ = Glib::signal_idle().connect([this] {
    relayout();
    return false;
  });
}

void CalendarDayCell::relayout() {
  const int width = get_allocated_width();
  fill_ = dayCellFill(get_allocated_height() - 2 * kCellPadY, width, static_cast<int>(tasks_.size()));
  add_->set_visible(hovered_ && width >= kAddButtonFrom);
  // get_children() returns a separate vector, so children can be deleted while it is walked;
  // deleting a child also takes it out of chips_.
  for (Gtk::Widget* child : chips_.get_children()) delete child;
  if (place_.dots) {
    add_->set_visible(false);
    if (!tasks_.empty()) {
      auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
      line->pack_start(*Gtk::make_managed<DayDots>(tasks_), false, false);
      const int n = static_cast<int>(tasks_.size());
      // Seven tasks give four dots and "+3".
      if (n > kMaxDots) {
        auto* more = ui::makeText("+" + std::to_string(n - kMaxDots), 9.5, 500, "qv-fg-muted");
        more->set_valign(Gtk::ALIGN_CENTER);
        line->pack_start(*more, false, false);
      }
      chips_.pack_start(*line, false, false);
    }
    chips_.show_all();
    return;
  }
  for (int i = 0; i < fill_.shown; ++i) {
    chips_.pack_start(*Gtk::make_managed<CalendarTaskChip>(tasks_[static_cast<std::size_t>(i)], false, fill_.wide),
                      false, false);
  }
  if (fill_.overflowLine) {
    // With 9 tasks and 3 shown the line speaks for 6, yet onShowDay receives the whole day's list.
    const std::string text = dayOverflowText(static_cast<int>(tasks_.size()) - fill_.shown, fill_.wide);
    auto* more = Gtk::make_managed<ui::HoverRegion>(text, AccessibleRole::link, [this] {
      if (actions_.onShowDay) actions_.onShowDay(day_, tasks_);
    });
    auto* label = ui::makeText(text, 11, 500, "qv-fg-accent", true);
    label->set_xalign(0);
    label->set_size_request(-1, static_cast<int>(kDayOverflowLine));
    more->add(*label);
    chips_.pack_start(*more, false, false);
  }
  chips_.show_all();
}

bool CalendarDayCell::on_enter_notify_event(GdkEventCrossing* event) {
  if (!hovered_) {
    hovered_ = true;
    relayoutSoon_.disconnect();
    add_->set_visible(get_allocated_width() >= kAddButtonFrom);
  }
  return Gtk::EventBox::on_enter_notify_event(event);
}

bool CalendarDayCell::on_leave_notify_event(GdkEventCrossing* event) {
  // An inferior crossing means the pointer went into a child window such as the add button's,
  // still inside the cell; hiding the button then would take it away just as it is reached.
  if (event->detail != GDK_NOTIFY_INFERIOR && hovered_) {
    hovered_ = false;
    add_->set_visible(false);
  }
  return Gtk::EventBox::on_leave_notify_event(event);
}

// CalendarMonthView::choose() calls this on each cell, so the early return limits the repaint to
// the day left and the day taken.
void CalendarDayCell::setChosen(bool chosen) {
  if (chosen == chosen_) return;
  chosen_ = chosen;
  queue_draw();
}

bool CalendarDayCell::on_button_press_event(GdkEventButton* event) {
  // GTK sends a plain press before the double one, so in the dots form a double-click chooses the
  // day first and then creates. A single press in the chip form falls through to the base class.
  if (event->button == 1 && event->type == GDK_2BUTTON_PRESS) {
    if (actions_.onCreate) actions_.onCreate(day_);
    return true;
  }
  if (event->button == 1 && event->type == GDK_BUTTON_PRESS && place_.dots && actions_.onChoose) {
    actions_.onChoose(day_);
    return true;
  }
  return Gtk::EventBox::on_button_press_event(event);
}

CalendarMonthView::CalendarMonthView(CalendarDate gridStart, int month,
                                     const std::map<CalendarDate, std::vector<Json>>& tasksByDay, CalendarDate today,
                                     CalendarDayActions actions, bool dots)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  auto* card = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, [](const ui::AppPalette& p) {
    return ui::BoxDecoration{p.panel, p.border, 1, 12};
  }, ui::Padding{1, 1, 1, 1});
  card->set_vexpand(true);
  auto* header = Gtk::make_managed<Gtk::Grid>();
  header->set_column_homogeneous(true);
  const auto& captions = calendarWeekdayCaptions();
  for (int c = 0; c < 7; ++c) {
    auto* name = ui::makeText(captions[static_cast<std::size_t>(c)], 11.5, 500, "qv-fg-muted", true);
    name->set_size_request(-1, kHeaderHeight - 1);
    name->set_xalign(0.5);
    if (c >= 5) name->set_opacity(0.7);
    header->attach(*name, c, 0);
  }
  card->content().pack_start(*header, false, false);
  auto* line = Gtk::make_managed<Gtk::Box>();
  line->get_style_context()->add_class("qv-bg-border");
  line->set_size_request(-1, 1);
  card->content().pack_start(*line, false, false);
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_name("calendar-month-grid");
  grid->set_column_homogeneous(true);
  grid->set_row_homogeneous(true);
  grid->set_vexpand(true);
  for (int w = 0; w < 6; ++w) {
    for (int d = 0; d < 7; ++d) {
      // Row and column give the day: week 2, column 3, both counted from 0, is 17 days after
      // gridStart.
      const CalendarDate day = core::addDays(gridStart, 7 * w + d);
      const auto it = tasksByDay.find(day);
      // The order of these flags follows Place's fields, and as they are all bools a swap would
      // still compile. Comparing the month without the year is enough, since 42 days cannot reach
      // the same month of another year.
      CalendarDayCell::Place place{day.month != month, day == today, d == 6, w == 5, dots};
      auto* cell = Gtk::make_managed<CalendarDayCell>(day, it != tasksByDay.end() ? it->second : std::vector<Json>{},
                                                      place, actions);
      cells_.push_back(cell);
      grid->attach(*cell, d, w);
    }
  }
  card->content().pack_start(*grid, true, true);
  pack_start(*card, true, true);
}

// A day outside the six weeks clears the mark from every cell.
void CalendarMonthView::choose(CalendarDate day) {
  for (CalendarDayCell* cell : cells_) cell->setChosen(cell->day() == day);
}

// Null when the day is not among the 42 shown.
CalendarDayCell* CalendarMonthView::cellOf(CalendarDate day) const {
  for (CalendarDayCell* cell : cells_) {
    if (cell->day() == day) return cell;
  }
  return nullptr;
}

}  // namespace qv::planning
