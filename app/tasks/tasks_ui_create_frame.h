// What the create-task and create-project dialogs share beside the form frame: where they
// report what they made, the focus kept across rebuilds, captions, the description's tools, the
// parts outside the body, and a picker field of text.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/view/editor_rich_features.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_ui_form_pieces.h"
#include "engine/toolkit/toolkit_view.h"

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

// Whether a form this wide must stack its side panel under its main column over context's window.
bool formStacked(Gtk::Widget& context, int formWidth);

// A picker field showing text, muted when it is a hint, named after it.
Gtk::Widget* buildCreatePickerField(const std::string& text, bool hint, std::function<void()> onTap,
                                    std::optional<char32_t> leadingIcon = std::nullopt,
                                    std::function<void()> onClear = {}, bool enabled = true);

}  // namespace qv::tasks
