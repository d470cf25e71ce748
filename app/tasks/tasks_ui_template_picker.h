// The task template picker: the template list (cached, then the server's), filtered as the user
// types over name, description and title; a tapped card is the answer.
#pragma once

#include <gtkmm/entry.h>

#include <functional>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

class TaskTemplatePickerBody : public View {
 public:
  TaskTemplatePickerBody(std::function<void(std::optional<Json>)> finish);

 protected:
  Gtk::Widget* build() override;
  void firstShown() override;

 private:
  Gtk::Widget* list();

  std::function<void(std::optional<Json>)> finish_;
  std::string query_;  // trimmed
  Gtk::Entry* search_ = nullptr;
};

class TaskTemplatePickerDialog : public ui::AnswerDialog<std::optional<Json>> {
 public:
  TaskTemplatePickerDialog(Gtk::Window* parent, Scope& scope, Done done);
  ~TaskTemplatePickerDialog() override;
};

// Opens the picker over context's window; done gets the chosen list entry, none when closed.
TaskTemplatePickerDialog* showTaskTemplatePicker(Gtk::Widget& context, std::function<void(std::optional<Json>)> done);

}  // namespace qv::tasks
