// A project's items dialog "Hạng mục dự án · {name}": the roll-up figures, the items with their
// progress and days, the shared parameters, and the form that creates an item.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/tasks/tasks_sub_project.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::ui {
class FormDialogFrame;
}  // namespace qv::ui

namespace qv::tasks {


class SubProjectForm : public View {
 public:
  // open gets the id of an item the user taps, after the dialog closed; without it the item's
  // tasks show.
  explicit SubProjectForm(std::string projectId, std::function<void(const std::string& itemId)> open = {});
  ~SubProjectForm() override;

  void openForm();
  void closeForm();
  // Creates the item from what was typed; a failing rule shows its message and sends nothing.
  void submit();
  // Picks the start (true) or the planned end (false) with the date picker.
  void pickProjectDate(bool forStart);
  void setDate(bool forStart, std::optional<core::CalendarDate> date);
  // Reads the project again after a failed load.
  void retry();

  // The form's fields while it is open, else none.
  Gtk::Entry* nameField() const { return nameField_; }
  Gtk::Entry* valueField() const { return valueField_; }
  bool adding() const { return adding_; }
  bool saving() const { return saving_; }
  const std::optional<std::string>& error() const { return error_; }
  // The buttons under the body; the frame shows them in its footer.
  View& footer() { return *footer_; }
  void setFrame(ui::FormDialogFrame* frame) { frame_ = frame; }

 protected:
  Gtk::Widget* build() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  Gtk::Widget* buildFooter();
  Gtk::Widget* buildFigures(const Json& project);
  Gtk::Widget* buildItemRow(const Json& item);
  Gtk::Widget* buildCreateForm();
  void changed();
  void close();

  std::string projectId_;
  std::function<void(const std::string&)> open_;
  // What was typed outlives the fields, which go while the form is closed.
  std::string name_;
  std::string value_;
  Gtk::Entry* nameField_ = nullptr;
  Gtk::Entry* valueField_ = nullptr;
  std::optional<core::CalendarDate> start_;
  std::optional<core::CalendarDate> end_;
  bool adding_ = false;
  bool saving_ = false;
  bool focusName_ = false;
  bool canAdd_ = false;
  std::optional<std::string> error_;
  View* footer_ = nullptr;
  ui::FormDialogFrame* frame_ = nullptr;
  Gtk::Box* body_ = nullptr;
  sigc::connection fit_;
};

// Opens the items dialog of the project over from's window; tapping an item shows its tasks.
// Nothing without an open account.
void showSubProjectForm(Gtk::Widget& from, std::int64_t projectId);

}  // namespace qv::tasks
