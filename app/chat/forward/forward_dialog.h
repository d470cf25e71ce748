// The forward dialog: the message's preview, every stored conversation with a check box and its
// channel chip, searchable without diacritics, an optional note, and Send, which closes the
// dialog and hands the chosen conversations (at most 30, in choice order) to a ForwardJob.
#pragma once

#include <gtkmm/entry.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/store/store_records.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv {
class VirtualList;
}
namespace qv::ui {
class NoteField;
}

namespace qv::chat {

// Every stored conversation the unfiltered list shows, in its order; none until the first result.
extern const Holder<std::optional<std::vector<store::ConversationRow>>> forwardTargetsProvider;

class ForwardBody : public View {
 public:
  // host: the bars of the screen underneath (may be none); close ends the dialog.
  ForwardBody(store::MessageRow message, Gtk::Widget* host, std::function<void()> close);

  // Adds the conversation, or takes it out; a 31st is refused with a text above the buttons.
  void toggle(const std::string& conversationId);
  void setQuery(const std::string& query);
  // Sends as the button does: nothing without a choice or for a message the server lacks.
  void send();
  const std::vector<std::string>& selected() const { return selected_; }
  // True once Send handed the choice to its job.
  bool sent() const { return busy_; }
  const std::optional<std::string>& error() const { return error_; }
  // The conversations the list shows now, in order.
  const std::vector<store::ConversationRow>& shown() const { return shown_; }
  ui::NoteField* noteField() const { return note_; }

 protected:
  Gtk::Widget* build() override;
  void firstShown() override;

 private:
  Gtk::Widget* header();
  Gtk::Widget* preview();
  Gtk::Widget* searchField();
  Gtk::Widget* list();
  Gtk::Widget* footer();
  bool isSelected(const std::string& id) const;

  store::MessageRow message_;
  Gtk::Widget* host_;
  WidgetGuard hostAlive_;
  std::function<void()> close_;
  std::vector<store::ConversationRow> all_;
  std::vector<store::ConversationRow> shown_;
  std::vector<std::string> selected_;  // in choice order
  std::string query_;
  bool busy_ = false;
  std::optional<std::string> error_;
  VirtualList* list_ = nullptr;
  Gtk::Entry* search_ = nullptr;
  ui::NoteField* note_ = nullptr;
};

class ForwardDialog : public ui::AnswerDialog<bool> {
 public:
  ForwardDialog(Gtk::Window* parent, Scope& scope, store::MessageRow message, Gtk::Widget* host,
                std::function<void(bool)> closed);
  ~ForwardDialog() override;
  ForwardBody& body() { return *body_; }

 private:
  ForwardBody* body_;
};

// Opens the dialog over the window of context with the scope around it; the bars of the job show
// in the message-bar host of context. closed runs when the dialog goes (true after Send).
ForwardDialog* showForwardDialog(Gtk::Widget& context, const store::MessageRow& message,
                                 std::function<void(bool sent)> closed = {});

}  // namespace qv::chat
