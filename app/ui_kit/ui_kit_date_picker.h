// The one date picker of the application: quick choices, a month calendar and, when asked for, a
// time of day, in a modal dialog opened by pickDate. Nothing is remembered between openings.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "app/ui_kit/ui_kit_date_picker_rules.h"
#include "app/ui_kit/ui_kit_dialogs.h"

namespace Gtk {
class Button;
class Grid;
}

namespace qv::ui {

class DayCell;
class ChoicePill;

class DatePickerPanel : public Gtk::Box {
 public:
  // close gets the picked value, or none for "Huỷ".
  using Close = std::function<void(std::optional<core::CalendarDateTime>)>;
  // narrow: the calendar alone, without quick choices.
  DatePickerPanel(DatePickerInputs inputs, bool narrow, Close close);

  core::CalendarDate selectedDate() const { return selected_; }
  core::CalendarDate visibleMonth() const { return visibleMonth_; }
  core::TimeOfDay timeOfDay() const { return time_; }
  // The quick choices shown now (none in the narrow form).
  std::vector<QuickChoice> shownQuickChoices() const;
  int gridRows() const { return rows_; }
  Gtk::Entry& timeField() { return timeField_; }
  std::string summaryText() const { return summary_->get_text(); }

  // What the day cells, quick choices, buttons and chips do.
  void selectDay(core::CalendarDate date);
  void confirmSelection();
  void cancel();
  void showPreviousMonth();
  void showNextMonth();
  void showCurrentMonth();
  void chooseHour(int hour);

 private:
  Gtk::Widget* buildQuickColumn();
  Gtk::Widget* buildCalendarColumn();
  Gtk::Widget* buildTimeRow();
  void onTimeTextChanged();
  // Shows the state: today is taken afresh.
  void redraw();

  DatePickerInputs inputs_;
  bool narrow_;
  Close close_;
  core::CalendarDate selected_;
  core::CalendarDate visibleMonth_;
  core::TimeOfDay time_;
  int rows_ = 0;
  bool rewritingTime_ = false;

  std::vector<ChoicePill*> quickRows_;
  std::vector<ChoicePill*> hourChips_;
  std::array<DayCell*, 42> cells_{};
  Gtk::Label* monthTitle_ = nullptr;
  Gtk::Button* previous_ = nullptr;
  Gtk::Button* next_ = nullptr;
  Gtk::Label* summary_ = nullptr;
  Gtk::Entry timeField_;
};

// The modal dialog around a panel (shown by pickDate): "Huỷ", Escape and a click outside answer none.
class DatePickerDialog : public AnswerDialog<std::optional<core::CalendarDateTime>> {
 public:
  DatePickerDialog(Gtk::Window* parent, DatePickerInputs inputs, bool narrow, Done done);
  ~DatePickerDialog() override;
  DatePickerPanel& panel() { return *panel_; }

 private:
  DatePickerPanel* panel_;
};

// Opens the picker over context's window (the narrow form below 520 px of its width) in the theme
// in force; done gets the local date (midnight) or date-time picked, or none.
DatePickerDialog* pickDate(Gtk::Widget& context, std::optional<core::CalendarDateTime> initial, DatePickOptions options,
                           std::function<void(std::optional<core::CalendarDateTime>)> done);

}  // namespace qv::ui
