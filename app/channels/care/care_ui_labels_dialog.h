// "Nhãn hội thoại": the labels of one conversation, with suggestions from its channel's presets
// and the labels in use. Only customer conversations can be edited; "Lưu" stores the labels and
// queues them for the server through the worker.
#pragma once

#include <gtkmm/entry.h>

#include <optional>
#include <string>
#include <vector>

#include "app/store/store_records.h"
#include "app/ui_kit/ui_kit_dialogs.h"

namespace Gtk {
class Box;
}

namespace qv {
class Scope;
}

namespace qv::care {

class ConversationLabelsDialog : public ui::AnswerDialog<bool> {
 public:
  ConversationLabelsDialog(Gtk::Window* parent, Scope& scope, const store::ConversationRow& conversation);
  ~ConversationLabelsDialog() override;

  bool editable() const { return editable_; }
  const std::vector<std::string>& chosen() const { return chosen_; }
  const std::vector<std::string>& shownSuggestions() const { return shown_; }
  bool loadingSuggestions() const { return loadingSuggestions_; }
  Gtk::Entry& input() { return input_; }

  void loadSuggestions();
  void addTyped();
  void save();

 private:
  // Rebuilds the body on the next idle (once for changes that come together).
  void refresh();
  void rebuild();

  Scope* scope_;
  store::ConversationRow conversation_;
  bool editable_;
  std::vector<std::string> suggestions_;
  std::vector<std::string> shown_;
  bool loadingSuggestions_ = true;
  bool saving_ = false;
  bool refreshPending_ = false;
  std::optional<std::string> error_;
  std::vector<std::string> chosen_;
  Gtk::Entry input_;
  Gtk::Box* body_ = nullptr;
  std::shared_ptr<ConversationLabelsDialog*> life_;
};

// Opens the dialog over context's window, for the account of the scope around context.
void showConversationLabelsDialog(Gtk::Widget& context, const store::ConversationRow& conversation);

}  // namespace qv::care
