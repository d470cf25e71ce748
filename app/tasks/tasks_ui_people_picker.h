// Choosing people on task screens: the dialog over all staff or one project's members, filtered
// as the user types, and the date-time picker of the task forms.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/core_calendar.h"
#include "app/tasks/tasks_loaders.h"
#include "app/ui_kit/ui_kit_date_picker_rules.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "platform/json/platform_json.h"

namespace qv::ui {
class DatePickerDialog;
}

namespace qv::tasks {

struct PeoplePick {
  std::set<std::string> selectedIds;
  std::string title;  // shown as given
  std::optional<std::string> projectId;  // none: all staff
  bool allowEmpty = true;
  bool single = false;  // one tap picks and closes
};

// The chosen people (an empty list: nobody), or none when cancelled.
using PickedPeople = std::optional<std::vector<Json>>;

class PeoplePickerDialog : public ui::AnswerDialog<PickedPeople> {
 public:
  PeoplePickerDialog(Gtk::Window* parent, Scope& scope, PeoplePick pick, Done done);
  ~PeoplePickerDialog() override;
  const std::set<std::string>& selection() const { return selection_; }
  Gtk::Entry& searchField() { return search_; }
  // "Xong" of a multiple choice; none for a single one.
  Gtk::Button* doneButton() const { return done_; }

 private:
  void fillList();
  void updateFooter();
  std::vector<Json> people() const;

  PeoplePick pick_;
  std::set<std::string> selection_;
  std::string query_;
  MapListLoad load_;
  Subscription watch_;
  Gtk::Box root_;
  Gtk::Entry search_;
  Gtk::Box list_;
  Gtk::Label* count_ = nullptr;
  Gtk::Button* done_ = nullptr;
};

PeoplePickerDialog* pickPeople(Gtk::Widget& context, PeoplePick pick, std::function<void(PickedPeople)> done);

// What the task forms' date picker offers in year: the time too, from 1 January two years back
// to 1 January five years ahead.
ui::DatePickOptions taskDatePickOptions(const std::string& title, int year);
// The date and time picker of the task forms, with those options for the current year.
ui::DatePickerDialog* pickDateInRange(Gtk::Widget& context, std::optional<core::CalendarDateTime> initial,
                                      const std::string& title,
                                      std::function<void(std::optional<core::CalendarDateTime>)> done);

}  // namespace qv::tasks
