// The frame both create dialogs share until the form kit's frame takes its place: a header with
// the icon, the title, the header actions and a close button, the body, the footer, dividers
// between them; and the side panel's column.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/window.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "app/editor/view/editor_rich_features.h"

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

// The tallest a create dialog may be over a window this high: 48 px less, kept within 420 .. 860.
int createDialogMaxHeight(int windowHeight);
// Sizes dialog to at most width and the height above, within the parent's window.
void sizeCreateDialog(Gtk::Window& dialog, Gtk::Window* parent, int width);

Gtk::Widget* buildCreateDialogFrame(char32_t icon, const std::string& title, Gtk::Widget& body, Gtk::Widget& footer,
                                    Gtk::Widget* headerActions, std::function<void()> onClose);
// The right-hand column: 330 px in the panel colour, its children in a scrolling list.
Gtk::Widget* buildCreateSidePanel(Gtk::Widget& content);
// A row: icon, title, an optional muted subtitle, and trailing at its end.
Gtk::Widget* buildCreateSectionHeader(char32_t icon, const std::string& title,
                                      const std::string& subtitle = "", Gtk::Widget* trailing = nullptr);

// A bordered field that opens a picker: leading icon, the text (muted when it is a hint), and a
// clear button when onClear is given, else a chevron. Disabled: insensitive, the clear still works.
Gtk::Widget* buildCreatePickerField(const std::string& text, bool hint, std::function<void()> onTap,
                                    std::optional<char32_t> leadingIcon = std::nullopt,
                                    std::function<void()> onClear = {}, bool enabled = true);

}  // namespace qv::tasks
