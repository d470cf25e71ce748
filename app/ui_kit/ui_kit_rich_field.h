// The decoration of the text fields of the editor's dialogs: a soft-tinted box with 9 px corners
// around an optional prefix glyph, the field and an optional suffix; its border follows focus,
// sensitivity and an error (shown under the box).
#pragma once

#include <gtkmm/box.h>

#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_rich_palette.h"

namespace Gtk {
class Entry;
class Label;
}  // namespace Gtk

namespace qv::ui {

struct EditorDialogFieldOptions {
  std::optional<std::string> hint;
  std::optional<std::string> errorMessage;
  Gtk::Widget* suffix = nullptr;
  std::optional<char32_t> prefixIcon;
  // The widget whose focus the border follows when it is not the field (a text view in a scroller).
  Gtk::Widget* focusTarget = nullptr;
};

class EditorDialogField : public Gtk::Box {
 public:
  // field is placed inside the box; an entry gets the hint as its placeholder.
  EditorDialogField(Gtk::Widget& field, std::optional<AppColor> accent, EditorDialogFieldOptions options = {});
  void setError(const std::optional<std::string>& message);
  bool hasError() const { return error_.has_value(); }

 protected:
  void on_style_updated() override;

 private:
  void restyle();
  Gtk::Widget& focus_;
  std::optional<AppColor> accent_;
  std::optional<std::string> error_;
  Gtk::Box* frame_ = nullptr;
  Gtk::Label* prefix_ = nullptr;
  Gtk::Label* errorLabel_ = nullptr;
};

// The field's own text at sizePx, without GTK's frame or background, so the decoration shows.
void makeBareEntry(Gtk::Entry& entry, double sizePx);

}  // namespace qv::ui
