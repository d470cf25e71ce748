/*
 * Shows a month calendar in a modal dialog and hands the caller a date with time, or nothing when
 * it is cancelled. pickDate resolves the inputs and opens DatePickerDialog, whose DatePickerPanel
 * holds the state: the selected day, the visible month and the time. The handlers change that
 * state and then call redraw, which writes it into widgets created once in the constructor; the
 * day cells and quick-choice rows are pools that are refilled and hidden as needed. The result
 * leaves through close_, which the dialog connects to finish. Anything that alters the state must
 * be followed by redraw, or the screen and the confirmed value drift apart.
 */
#include "app/ui_kit/ui_kit_date_picker.h"

#include <gtkmm/button.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/grid.h>

#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_activatable_area.h"
#include "engine/toolkit/toolkit_opened_windows.h"

namespace qv::ui {
namespace {

constexpr int kQuickColumnWidth = 168;
constexpr int kDialogRadius = 12;  // the dialog's corners in the theme
constexpr int kCellWidth = 41;  // 1.15 x the 36 px row
// redraw matches these to hourChips_ by index, so the chips have to be created in this order.
constexpr int kChipHours[] = {8, 12, 17, 18};
// Index 6 is Sunday, which lines up with the day grid below, where the column is the cell index
// modulo 7.
constexpr const char* kWeekdayHeader[] = {"T2", "T3", "T4", "T5", "T6", "T7", "CN"};

// The weekday header: fixed labels in both languages, Sunday in red.
class WeekdayHeader : public Gtk::DrawingArea {
 public:
  // Asks for 7 * 41 = 287 px, the same as seven day cells side by side.
  WeekdayHeader() { set_size_request(7 * kCellWidth, 20); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const AppPalette& palette = AppPalette::of(*this);
    // Works from the allocated width, not from kCellWidth, so the labels stay over the columns
    // when the homogeneous grid is stretched. At 287 px a column is 41 wide and the last label is
    // centred at 6.5 * 41 = 266.5.
    const double w = get_allocated_width() / 7.0;
    for (int i = 0; i < 7; ++i) {
      const AppColor colour = i == 6 ? status::loss.withOpacity(0.8) : palette.muted;
      drawCentredText(*this, cr, kWeekdayHeader[i], w * (i + 0.5), get_allocated_height() / 2.0, 11.5, 600, colour);
    }
    return true;
  }
};

// Paints the quick-choice column's panel colour and its right border line under its rows.
bool paintQuickColumn(Gtk::Widget& column, const Cairo::RefPtr<Cairo::Context>& cr) {
  const AppPalette& palette = AppPalette::of(column);
  const double w = column.get_allocated_width(), h = column.get_allocated_height();
  // Rounded like the dialog's left corners, so the column fills the card instead of squaring it.
  setSource(cr, palette.panel);
  // The shape is wider than the column by one radius, so its right-hand rounding begins exactly at
  // the column's edge and that edge stays straight: a 168 px column paints a 180 px shape.
  roundedRect(cr, 0, 0, w + kDialogRadius, h, kDialogRadius);
  cr->fill();
  setSource(cr, palette.border);
  cr->rectangle(w - 1, 0, 1, h);
  cr->fill();
  // Lets the drawing go on, so the heading and rows appear on top of this background.
  return false;
}

}  // namespace

// A day of the grid, custom drawn; an empty cell draws nothing and reacts to nothing.
class DayCell : public ActivatableArea {
 public:
  // The callback tests the cell's current state at the moment of activation, because the same cell
  // stands for another day, or for none, after each change of month.
  explicit DayCell(std::function<void(core::CalendarDate)> pick) {
    set_size_request(kCellWidth, kDayRowHeight);
    add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK);
    makeActivatable(*this, "", AccessibleRole::pushButton, [this, pick = std::move(pick)] {
      if (date_ && selectable_) pick(*date_);
    });
  }

  // Refills a reused cell. Without a date the cell is never selectable, whatever the argument
  // says. The hover flag is left as it is, since the pointer may still rest on the cell when the
  // month changes under it.
  void setDay(std::optional<core::CalendarDate> date, bool selectable, bool selected, bool today) {
    date_ = date;
    selectable_ = date && selectable;
    selected_ = selected;
    today_ = today;
    // Keyboard focus skips blank cells and days that cannot be picked.
    set_can_focus(selectable_);
    setAccessibleName(*this, date ? core::dateText(*date) : std::string());
    queue_draw();
  }
  const std::optional<core::CalendarDate>& date() const { return date_; }

 protected:
  bool on_enter_notify_event(GdkEventCrossing*) override {
    hovered_ = true;
    queue_draw();
    return false;
  }
  bool on_leave_notify_event(GdkEventCrossing*) override {
    hovered_ = false;
    queue_draw();
    return false;
  }

  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    // A blank cell keeps its place in the grid but paints nothing, and the code below may rely on
    // date_ being set.
    if (!date_) return true;
    const AppPalette& palette = AppPalette::of(*this);
    const double w = get_allocated_width(), h = get_allocated_height();
    if (selected_) {
      setSource(cr, palette.accent);
      roundedRect(cr, 2, 2, w - 4, h - 4, 8);
      cr->fill();
    } else if (selectable_ && hovered_) {
      setSource(cr, palette.softFill);
      roundedRect(cr, 2, 2, w - 4, h - 4, 8);
      cr->fill();
    }
    // The ring marks today when it is not the selected day; the filled background takes its place
    // otherwise.
    if (today_ && !selected_) {
      setSource(cr, palette.accent);
      cr->set_line_width(1.2);
      // The inset is the fill's 2 px plus half the 1.2 px line, so the outer edge of the ring
      // falls where the edge of a filled day would.
      roundedRect(cr, 2.6, 2.6, w - 5.2, h - 5.2, 8);
      cr->stroke();
    }
    // The first match wins: selected, then not selectable, then today, then Sunday. A Sunday that
    // is today is therefore in the accent colour, and a Sunday out of range is faint rather than
    // red.
    AppColor colour = palette.text;
    if (selected_) {
      colour = status::white;
    } else if (!selectable_) {
      colour = palette.muted.withOpacity(0.35);
    } else if (today_) {
      colour = palette.accent;
    } else if (core::weekdayOf(*date_) == 7) {
      colour = status::loss;
    }
    drawCentredText(*this, cr, std::to_string(date_->day), w / 2, h / 2, 13, selected_ || today_ ? 500 : 400, colour);
    return true;
  }

 private:
  std::optional<core::CalendarDate> date_;
  bool selectable_ = false;
  bool selected_ = false;
  bool today_ = false;
  bool hovered_ = false;
};

// A rounded row or chip with hover and press highlights, tinted with the accent while chosen.
class ChoicePill : public HoverRegion {
 public:
  // filledAtRest: a chip, soft-filled also when neither chosen nor hovered.
  ChoicePill(std::function<void()> tap, int spacing, bool filledAtRest)
      : HoverRegion("", AccessibleRole::pushButton, [this] {
          // Reads tap_ at the time of the click, so setOnTap can replace the action of a row that
          // already exists. An empty action is ignored.
          if (tap_) tap_();
        }),
        tap_(std::move(tap)),
        fill_(Gtk::ORIENTATION_HORIZONTAL, 8, 120, [this, filledAtRest](const AppPalette& p) {
          // Chosen beats pressed, and pressed beats hovered. The look reads these flags when it is
          // evaluated, so each change of a flag has to be followed by fill_.refresh().
          if (chosen_) return p.accent.withOpacity(filledAtRest ? 0.14 : 0.10);
          if (pressed_) return p.selectedFill;
          return hovered() || filledAtRest ? p.softFill : p.softFill.withOpacity(0);
        }) {
    fill_.set_spacing(spacing);
    add(fill_);
    setOnHoverChanged([this](bool) { fill_.refresh(); });
    // Connected ahead of the default handlers; setPressed returns false, so the press and the
    // release still reach the code that turns them into a click.
    signal_button_press_event().connect([this](GdkEventButton*) { return setPressed(true); }, false);
    signal_button_release_event().connect([this](GdkEventButton*) { return setPressed(false); }, false);
  }
  Gtk::Box& content() { return fill_; }
  void setOnTap(std::function<void()> tap) { tap_ = std::move(tap); }
  void setChosen(bool chosen) {
    // Skips the refresh when nothing changes, since redraw calls this for each visible row and
    // chip every time.
    if (chosen == chosen_) return;
    chosen_ = chosen;
    fill_.refresh();
  }
  bool chosen() const { return chosen_; }

 private:
  bool setPressed(bool pressed) {
    pressed_ = pressed;
    fill_.refresh();
    return false;
  }
  std::function<void()> tap_;
  FillBox fill_;
  bool chosen_ = false;
  bool pressed_ = false;
};

// ---------------------------------------------------------------------------------------------

DatePickerPanel::DatePickerPanel(DatePickerInputs inputs, bool narrow, Close close)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), inputs_(std::move(inputs)), narrow_(narrow), close_(std::move(close)) {
  // Without an initial value the calendar opens on today. The state is set before the columns are
  // built, because the time row copies time_ into its field, and redraw comes last because it
  // writes into the widgets those builders create.
  const core::CalendarDate today = core::TimeZone::local().today();
  selected_ = inputs_.initial ? inputs_.initial->date : today;
  visibleMonth_ = core::firstOfMonth(selected_);
  time_ = initialTimeOfDay(inputs_);
  setAccessible(*this, inputs_.title, AccessibleRole::calendar);
  // In the narrow form the column is not built and quickRows_ stays empty, so redraw has no rows
  // to fill.
  if (!narrow_) pack_start(*buildQuickColumn(), false, false);
  pack_start(*buildCalendarColumn(), true, true);
  redraw();
}

// Creates a fixed pool of rows with empty texts and no action; redraw gives each its label, date
// and tap.
Gtk::Widget* DatePickerPanel::buildQuickColumn() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column->set_size_request(kQuickColumnWidth, -1);
  column->set_app_paintable(true);
  // Runs before the box's own drawing, which puts the panel colour behind the rows.
  column->signal_draw().connect(
      [column](const Cairo::RefPtr<Cairo::Context>& cr) { return paintQuickColumn(*column, cr); }, false);
  auto* heading = makeText(translateText("CHỌN NHANH"), 10.5, 600, "qv-fg-muted");
  setFont(*heading, 10.5, 600, nullptr, 1.2);
  heading->set_xalign(0);
  heading->set_margin_start(14);
  heading->set_margin_top(16);
  heading->set_margin_bottom(6);
  column->pack_start(*heading, false, false);
  // One row per possible choice; redraw shows those in range.
  for (int i = 0; i < 6; ++i) {
    auto* row = Gtk::make_managed<ChoicePill>(std::function<void()>(), 6, false);
    row->set_margin_start(8);
    row->set_margin_end(9);
    row->content().set_size_request(-1, 34);
    // The texts keep clear of the highlight's rounded ends.
    auto* label = makeText("", 12.5, 500);
    label->set_xalign(0);
    label->set_margin_start(10);
    auto* date = makeText("", 11, 400, "qv-fg-muted");
    date->set_margin_end(10);
    // The label must stay the first child and the date the second, as redraw fetches them by
    // position and casts them to labels.
    row->content().pack_start(*label, true, true);
    row->content().pack_end(*date, false, false);
    // Keeps the dialog's show_all() from revealing rows that have no choice to offer; redraw shows
    // the ones in use.
    row->set_no_show_all(true);
    column->pack_start(*row, false, false);
    quickRows_.push_back(row);
  }
  return column;
}

// Sets the members that redraw writes to: the month title, the two arrow buttons, the cells and
// the summary. All of them must exist before redraw first runs.
Gtk::Widget* DatePickerPanel::buildCalendarColumn() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_start(14);
  column->set_margin_end(14);
  column->set_margin_top(12);
  column->set_margin_bottom(12);

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* title = makeText(inputs_.title, 11.5, 400, "qv-fg-muted", true);
  title->set_xalign(0);
  monthTitle_ = makeText("", 15, 500);
  monthTitle_->set_xalign(0);
  titles->pack_start(*title, false, false);
  titles->pack_start(*monthTitle_, false, false);
  header->pack_start(*titles, true, true);
  previous_ = makeIconButton(glyph::chevronLeft, 16, translateText("Tháng trước"));
  previous_->signal_clicked().connect([this] { showPreviousMonth(); });
  auto* today = Gtk::make_managed<Gtk::Button>(translateText("Hôm nay"));
  today->get_style_context()->add_class("flat");
  today->signal_clicked().connect([this] { showCurrentMonth(); });
  next_ = makeIconButton(glyph::chevronRight, 16, translateText("Tháng sau"));
  next_->signal_clicked().connect([this] { showNextMonth(); });
  for (auto* button : {static_cast<Gtk::Widget*>(previous_), static_cast<Gtk::Widget*>(today),
                       static_cast<Gtk::Widget*>(next_)}) {
    button->set_valign(Gtk::ALIGN_CENTER);
    header->pack_start(*button, false, false);
  }
  column->pack_start(*header, false, false);

  auto* weekdays = Gtk::make_managed<WeekdayHeader>();
  weekdays->set_margin_top(8);
  column->pack_start(*weekdays, false, false);

  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_margin_top(4);
  grid->set_column_homogeneous(true);
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    cells_[i] = Gtk::make_managed<DayCell>([this](core::CalendarDate date) { selectDay(date); });
    // Trailing cells that the month does not need must stay hidden through show_all(), so redraw
    // alone decides which are visible.
    cells_[i]->set_no_show_all(true);
    // Cells fill row by row: index 9 goes to column 2 of row 1, counting from 0.
    grid->attach(*cells_[i], static_cast<int>(i % 7), static_cast<int>(i / 7));
  }
  column->pack_start(*grid, false, false);

  // Without a time the row is left out and hourChips_ stays empty, so the chip loop in redraw does
  // nothing.
  if (inputs_.withTime) column->pack_start(*buildTimeRow(), false, false);

  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  footer->set_margin_top(10);
  summary_ = makeText("", 12, 500, "qv-fg-muted", true);
  summary_->set_xalign(0);
  footer->pack_start(*summary_, true, true);
  auto* cancelButton = Gtk::make_managed<Gtk::Button>(translateText("Huỷ"));
  cancelButton->get_style_context()->add_class("flat");
  cancelButton->signal_clicked().connect([this] { cancel(); });
  auto* choose = Gtk::make_managed<Gtk::Button>(translateText("Chọn"));
  choose->get_style_context()->add_class("suggested-action");
  choose->set_size_request(64, 34);
  // The confirmed value is built from the panel's state at the click, not from the texts on
  // screen.
  choose->signal_clicked().connect([this] { confirmSelection(); });
  footer->pack_start(*cancelButton, false, false);
  footer->pack_start(*choose, false, false);
  column->pack_start(*footer, false, false);
  return column;
}

Gtk::Widget* DatePickerPanel::buildTimeRow() {
  auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* divider = Gtk::make_managed<Gtk::DrawingArea>();
  divider->set_size_request(-1, 1);
  divider->set_margin_top(8);
  divider->set_margin_bottom(10);
  divider->signal_draw().connect([divider](const Cairo::RefPtr<Cairo::Context>& cr) {
    setSource(cr, AppPalette::of(*divider).border);
    cr->paint();
    return true;
  });
  block->pack_start(*divider, false, false);

  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* clockGlyph = makeIcon(glyph::clock, 15, "qv-fg-muted");
  clockGlyph->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*clockGlyph, false, false);
  // Filled before the changed handler is connected below. Otherwise this call would end in redraw,
  // which writes to summary_, a label created after this row.
  timeField_.set_text(formatTimeOfDay(time_));
  // Five characters are enough for hours, colon and minutes, as in 12:30.
  timeField_.set_max_length(5);
  timeField_.set_width_chars(5);
  timeField_.set_alignment(0.5);
  timeField_.set_size_request(70, 32);
  timeField_.get_style_context()->add_class("qv-compact-entry");
  timeField_.set_valign(Gtk::ALIGN_CENTER);
  timeField_.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  setAccessible(timeField_, translateText("Giờ"), AccessibleRole::textEntry);
  timeField_.signal_changed().connect([this] { onTimeTextChanged(); });
  row->pack_start(timeField_, false, false);
  auto* chips = Gtk::make_managed<Gtk::FlowBox>();
  chips->set_selection_mode(Gtk::SELECTION_NONE);
  chips->set_row_spacing(4);
  chips->set_column_spacing(4);
  chips->set_homogeneous(false);
  chips->set_max_children_per_line(4);
  chips->set_valign(Gtk::ALIGN_CENTER);
  for (int hour : kChipHours) {
    auto* chip = Gtk::make_managed<ChoicePill>([this, hour] { chooseHour(hour); }, 0, true);
    const std::string text = std::to_string(hour) + ":00";
    setAccessibleName(*chip, text);
    chip->content().set_size_request(-1, 28);
    auto* label = makeText(text, 11.5, 500);
    label->set_margin_start(6);
    label->set_margin_end(6);
    chip->content().pack_start(*label, true, true);
    chips->add(*chip);
    // Kept in the order of kChipHours, the index redraw uses to find each chip's hour.
    hourChips_.push_back(chip);
  }
  row->pack_start(*chips, true, true);
  block->pack_start(*row, false, false);
  return block;
}

// Worked out anew at each redraw against the current day, so the list can differ in length from
// one call to the next.
std::vector<QuickChoice> DatePickerPanel::shownQuickChoices() const {
  if (narrow_) return {};
  return quickChoices(inputs_, core::TimeZone::local().today());
}

// Brings every changing widget in line with the state, whatever was shown before. It leaves
// timeField_ alone, so it can run on each keystroke without disturbing the text or the cursor.
void DatePickerPanel::redraw() {
  const core::CalendarDate today = core::TimeZone::local().today();
  const std::vector<QuickChoice> choices = shownQuickChoices();
  for (std::size_t i = 0; i < quickRows_.size(); ++i) {
    ChoicePill& row = *quickRows_[i];
    // There are fewer choices than rows in the pool, so the surplus rows are hidden.
    if (i >= choices.size()) {
      row.hide();
      continue;
    }
    const QuickChoice& choice = choices[i];
    auto children = row.content().get_children();
    auto* label = static_cast<Gtk::Label*>(children.at(0));
    label->set_text(choice.label);
    static_cast<Gtk::Label*>(children.at(1))->set_text(core::dayMonthText(choice.date));
    const bool chosen = isSameDay(selected_, choice.date);
    row.setChosen(chosen);
    setColourClass(*label, chosen ? "qv-fg-accent" : "");
    setAccessibleName(row, choice.label);
    const core::CalendarDate date = choice.date;
    // The tap is set again each time because the row may stand for another date now. The date is
    // captured as a copy, since the list of choices ends with this method.
    row.setOnTap([this, date] { selectDay(date); });
    // The pool's rows keep out of show_all(); show this one and what it holds.
    row.content().show_all();
    row.show();
  }

  monthTitle_->set_text(translateText(
      "Tháng {month}, {year}",
      {{"month", std::to_string(visibleMonth_.month)}, {"year", std::to_string(visibleMonth_.year)}}));
  // The same tests guard showPreviousMonth and showNextMonth, so a disabled arrow and a refused
  // step agree.
  previous_->set_sensitive(canShowPreviousMonth(inputs_, visibleMonth_));
  next_->set_sensitive(canShowNextMonth(inputs_, visibleMonth_));

  const auto grid = monthGridCells(visibleMonth_);
  // The grid comes in whole weeks: 35 cells make 5 rows, and pool cells from index 35 on are
  // hidden below.
  rows_ = static_cast<int>(grid.size() / 7);
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    DayCell& cell = *cells_[i];
    if (i >= grid.size()) {
      cell.hide();
      continue;
    }
    const auto& date = grid[i];
    // Blank places in the grid have no date, and each test checks for that first, so an empty
    // optional is never dereferenced.
    cell.setDay(date, date && isSelectableDay(inputs_, *date), date && *date == selected_, date && *date == today);
    cell.show();
  }

  for (std::size_t i = 0; i < hourChips_.size(); ++i) {
    // A chip is marked for its exact full hour: 12:00 marks the chip for 12, while 12:05 marks
    // none.
    const bool chosen = time_ == core::TimeOfDay{kChipHours[i], 0};
    hourChips_[i]->setChosen(chosen);
    auto* label = static_cast<Gtk::Label*>(hourChips_[i]->content().get_children().at(0));
    setColourClass(*label, chosen ? "qv-fg-accent" : "");
  }
  summary_->set_text(
      pickerSummaryText(selected_, inputs_.withTime ? std::optional<core::TimeOfDay>(time_) : std::nullopt));
}

// Days out of range are refused here as well as in the cells, because the quick rows call this
// too. The visible month follows the choice, so a quick choice in another month turns the calendar
// to it. Without a time the click is the whole answer and confirms at once; with a time the panel
// stays open for the confirm button.
void DatePickerPanel::selectDay(core::CalendarDate date) {
  if (!isSelectableDay(inputs_, date)) return;
  selected_ = date;
  visibleMonth_ = core::firstOfMonth(date);
  redraw();
  if (!inputs_.withTime) confirmSelection();
}

void DatePickerPanel::confirmSelection() {
  if (close_) close_(confirmedValue(inputs_, selected_, time_));
}

// An empty optional tells the caller that nothing was chosen, which differs from confirming the
// initial date.
void DatePickerPanel::cancel() {
  if (close_) close_(std::nullopt);
}

void DatePickerPanel::showPreviousMonth() {
  if (!canShowPreviousMonth(inputs_, visibleMonth_)) return;
  visibleMonth_ = core::firstOfMonthShifted(visibleMonth_, -1);
  redraw();
}

void DatePickerPanel::showNextMonth() {
  if (!canShowNextMonth(inputs_, visibleMonth_)) return;
  visibleMonth_ = core::firstOfMonthShifted(visibleMonth_, 1);
  redraw();
}

// Moves the view and leaves the selected day as it was, so confirming afterwards still returns the
// earlier selection.
void DatePickerPanel::showCurrentMonth() {
  visibleMonth_ = core::firstOfMonth(core::TimeZone::local().today());
  redraw();
}

void DatePickerPanel::chooseHour(int hour) {
  time_ = {hour, 0};
  // set_text fires the changed signal at once. The flag makes onTimeTextChanged ignore it, so the
  // time is not parsed back from the text and the single redraw below does the work.
  rewritingTime_ = true;
  timeField_.set_text(formatTimeOfDay(time_));
  rewritingTime_ = false;
  redraw();
}

// Trims the typed text first, then takes over the time if the result parses. Half-typed text
// leaves time_ at its last valid value, and that value is what a confirmation returns.
void DatePickerPanel::onTimeTextChanged() {
  if (rewritingTime_) return;
  const std::string typed = timeField_.get_text();
  const std::string kept = limitTimeInput(typed);
  if (kept != typed) {
    // Writing the trimmed text back would call this handler again from within itself; the flag
    // stops that. The write happens just when the text differs, and the cursor then goes to the
    // end.
    rewritingTime_ = true;
    timeField_.set_text(kept);
    timeField_.set_position(-1);
    rewritingTime_ = false;
  }
  if (auto time = parseTimeText(kept)) {
    time_ = *time;
    redraw();
  }
}

// ---------------------------------------------------------------------------------------------

DatePickerDialog::DatePickerDialog(Gtk::Window* parent, DatePickerInputs inputs, bool narrow, Done done)
    : AnswerDialog(std::move(done), std::nullopt) {
  prepareModalWindow(*this, parent);
  get_style_context()->add_class("qv-date-picker");
  // Reads the title before inputs is moved into the panel on the next statement; the two must not
  // be swapped.
  setAccessible(*this, inputs.title, AccessibleRole::dialog);
  panel_ = Gtk::make_managed<DatePickerPanel>(std::move(inputs), narrow,
                                              [this](std::optional<core::CalendarDateTime> value) { finish(value); });
  add(*panel_);
  // A click outside the dialog (it loses the focus to its parent) dismisses it.
  signal_focus_out_event().connect([this](GdkEventFocus*) {
    // Focus is also lost while the dialog is being hidden, for instance after a day was picked. It
    // is then no longer mapped, and dismissing it again is skipped.
    if (get_mapped()) dismiss();
    return false;
  });
}

DatePickerDialog::~DatePickerDialog() { answerIfUnfinished(); }

DatePickerDialog* pickDate(Gtk::Widget& context, std::optional<core::CalendarDateTime> initial, DatePickOptions options,
                           std::function<void(std::optional<core::CalendarDateTime>)> done) {
  // The cast gives null when the calling widget is not inside a window; the widget's own width
  // then stands in for the window's.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  const int width = parent ? parent->get_allocated_width() : context.get_allocated_width();
  DatePickerInputs inputs = resolveDatePickerInputs(initial, options, core::TimeZone::local().today());
  // The narrow or wide form is chosen once from the width at opening and does not follow a later
  // resize.
  auto* dialog = new DatePickerDialog(parent, std::move(inputs), datePickerIsNarrow(width), std::move(done));
  // The theme in force at the calling screen, also where it differs from the application's.
  setThemeScope(*dialog, brightnessOf(context));
  // The pooled rows and cells have opted out of show_all(), so those that redraw hid in the
  // panel's constructor stay hidden here.
  dialog->show_all();
  return dialog;
}

}  // namespace qv::ui
