// Choosing people on task screens: the dialog over all staff or one project's members, filtered
// as the user types, and the date-time picker of the task forms. The people are rows of a virtual
// list, so a company's whole staff costs a key or a tick no more than a handful of people.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/core_calendar.h"
#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_people_pick.h"
#include "app/ui_kit/ui_kit_date_picker_rules.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "platform/json/platform_json.h"

namespace qv {
class VirtualList;
}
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

// Who a pick never lists, and the text shown when nobody is listed.
struct PeopleLeftOut {
  std::set<std::string> ids;
  std::optional<std::string> emptyText;
};

// The chosen people (an empty list: nobody), or none when cancelled.
using PickedPeople = std::optional<std::vector<Json>>;

class PeoplePickerDialog : public ui::AnswerDialog<PickedPeople> {
 public:
  PeoplePickerDialog(Gtk::Window* parent, Scope& scope, PeoplePick pick, Done done, PeopleLeftOut leftOut = {});
  ~PeoplePickerDialog() override;
  const std::set<std::string>& selection() const { return selection_; }
  Gtk::Entry& searchField() { return search_; }
  // "Xong" of a multiple choice; none for a single one.
  Gtk::Button* doneButton() const { return done_; }
  // The rows, once people are known; their indexes are those of the people that match.
  VirtualList* list() const { return list_; }
  // The people that match the query, as places in the loaded list, in its order.
  const std::vector<std::size_t>& shown() const { return shown_; }

 private:
  void showLoad();
  void filter();
  void showEmptyText();
  // A tap on the row of the loaded list's person at that place.
  void tapped(std::size_t person);
  // An arrow key on a row: the keyboard goes to the next or previous row, or above the first to
  // the search field.
  void moveFocus(std::size_t from, int step);
  void focusRow(std::size_t at);
  // Scrolls just enough for the row to be in view.
  void revealRow(std::size_t at);
  void updateFooter();
  std::vector<Json> people() const;

  PeoplePick pick_;
  PeopleLeftOut leftOut_;
  std::set<std::string> selection_;
  std::string query_;
  MapListLoad load_;
  std::vector<std::string> ids_;  // of the loaded people, as text
  std::optional<PeopleSearch> finder_;  // over the loaded people
  std::vector<std::size_t> shown_;
  std::optional<std::size_t> focusWanted_;  // a row to focus once it has a widget
  Subscription watch_;
  Gtk::Box root_;
  Gtk::Entry search_;
  Gtk::Box area_;  // the rows, or the ring or the failure in their place
  Gtk::Widget* status_ = nullptr;
  Gtk::Widget* empty_ = nullptr;  // the pick's empty text
  Gtk::Widget* scroller_ = nullptr;
  VirtualList* list_ = nullptr;
  Gtk::Label* count_ = nullptr;
  Gtk::Button* done_ = nullptr;
};

PeoplePickerDialog* pickPeople(Gtk::Widget& context, PeoplePick pick, std::function<void(PickedPeople)> done,
                               PeopleLeftOut leftOut = {});

// What the task forms' date picker offers in year: the time too, from 1 January two years back
// to 1 January five years ahead.
ui::DatePickOptions taskDatePickOptions(const std::string& title, int year);
// The date and time picker of the task forms, with those options for the current year.
ui::DatePickerDialog* pickDateInRange(Gtk::Widget& context, std::optional<core::CalendarDateTime> initial,
                                      const std::string& title,
                                      std::function<void(std::optional<core::CalendarDateTime>)> done);

}  // namespace qv::tasks
