// What the create-task and create-project dialogs share beside the form frame: the form's own
// base (where it reports what it made, the focus kept across rebuilds, the description, the error,
// the parts outside the body) and how it opens, captions, the description's tools and a picker
// field of text.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/view/editor_rich_controller.h"
#include "app/editor/view/editor_rich_features.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_ui_form_pieces.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::ui {
class FormDialogFrame;
}  // namespace qv::ui

namespace qv::tasks {


// Where a create dialog reports what it made: the opener's message bar host, forgotten when it
// goes away before the dialog does.
class SnackTarget {
 public:
  explicit SnackTarget(Gtk::Widget* host);
  ~SnackTarget();
  SnackTarget(const SnackTarget&) = delete;
  SnackTarget& operator=(const SnackTarget&) = delete;
  void show(const std::string& text) const;

 private:
  static void* forget(void* target);
  Gtk::Widget* host_;
};

// Keeps the keyboard focus on a form's own fields across its rebuilds, which move them into new
// boxes and so drop the focus: the field that last had it takes it back while nothing else has.
class FocusKeeper {
 public:
  // The field to focus first.
  void want(Gtk::Widget& field) { wanted_ = &field; }
  // A field whose focus is kept; it must live as long as the form (built in every mode).
  void track(Gtk::Widget& field);
  // After a build: gives the focus back on the next idle when the window has none, while alive.
  void restoreAfter(Gtk::Widget& form, const std::shared_ptr<bool>& alive);

 private:
  Gtk::Widget* wanted_ = nullptr;
};

// A caption above its field.
Gtk::Box* buildCaptioned(Gtk::Widget* caption, Gtk::Widget* field);
// The description editors' tools: the standard set without the rarely used ones.
editor::RichFeatures createDescriptionFeatures();

// The base of the create forms: the body is the view itself; its header actions and footer are
// parts outside it that rebuild with it. A form marks everything dirty with changed().
class CreateFormView : public View {
 public:
  ~CreateFormView() override;
  const std::optional<std::string>& error() const { return error_; }
  editor::RichEditorController& description() { return *description_; }
  // The frame's parts that show the form's state.
  void setParts(View* header, View* footer);
  // Stacks the side panel under the main column, for windows too narrow for both side by side.
  void setStacked(bool stacked) { stacked_ = stacked; }
  // What ends the dialog.
  void setClose(std::function<void()> close) { close_ = std::move(close); }

 protected:
  // snackContext is where the created message shows (the opener's message bar host).
  explicit CreateFormView(Gtk::Widget* snackContext);
  // Rebuilds the body and the parts outside it.
  void changed();
  void showError(std::optional<std::string> error);
  void close() const;
  // The description editor with its toolbar, kept across rebuilds.
  Gtk::Widget& descriptionEditor(const std::string& placeholder, int minLines);
  // The left column of the body, 22 px from the sides.
  static Gtk::Box* buildMainColumn(int spacing);

  SnackTarget snack_;
  FocusKeeper focus_;
  bool stacked_ = false;
  std::optional<std::string> error_;
  // Shared, so it outlives the editor view, which the base class destroys after this one.
  std::shared_ptr<editor::RichEditorController> description_ = std::make_shared<editor::RichEditorController>();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 private:
  std::function<void()> close_;
  View* headerPart_ = nullptr;
  View* footerPart_ = nullptr;
};

struct CreateFormLook {
  char32_t icon = 0;
  std::string title;  // translated
  int width = 0;
};

// Builds form in scope with its header actions and footer (each built from the form's state),
// then opens it in a form frame over context's window; the frame.
ui::FormDialogFrame* openCreateForm(Gtk::Widget& context, Scope& scope, CreateFormView& form, const CreateFormLook& look,
                    std::function<Gtk::Widget*()> headerActions, std::function<Gtk::Widget*()> footer);
// Ctrl+Enter (or Meta+Enter) in frame runs submit, as the footer's hint says.
void submitOnCommandEnter(ui::FormDialogFrame& frame, std::function<void()> submit);

// A part of a form dialog outside its body (header actions, footer) that builds from the form's
// state; the form marks it dirty with itself.
class FormPartView : public View {
 public:
  explicit FormPartView(std::function<Gtk::Widget*()> builder) : builder_(std::move(builder)) {}

 protected:
  Gtk::Widget* build() override { return builder_(); }

 private:
  std::function<Gtk::Widget*()> builder_;
};

// The four levels of a priority or difficulty as drop-down options with their colours.
std::vector<FormOptionDropdown<int>::Option> levelDropdownOptions(const TaskLevel (&levels)[4]);

// A small spinning ring in place of button's icon, with what it waits for as its tooltip.
void showLoadingImage(Gtk::Button& button, const std::string& waitingFor);

// A picker field showing text, muted when it is a hint, named after it.
Gtk::Widget* buildCreatePickerField(const std::string& text, bool hint, std::function<void()> onTap,
                                    std::optional<char32_t> leadingIcon = std::nullopt,
                                    std::function<void()> onClear = {}, bool enabled = true);

}  // namespace qv::tasks
