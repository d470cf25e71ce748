// A small dialog that asks for one line of text: a heading, the field filled with the current
// text, "Huỷ" and "Lưu". Enter or "Lưu" answer the field's text as typed, "Huỷ" none.
#pragma once

#include <gtkmm/entry.h>

#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_dialogs.h"

namespace qv::ui {

class TextPromptDialog : public AnswerDialog<std::optional<std::string>> {
 public:
  // heading is also the field's accessible name unless a placeholder is given.
  TextPromptDialog(Gtk::Window* parent, const std::string& heading, const std::string& text,
                   const std::optional<std::string>& placeholder, Done done);
  ~TextPromptDialog() override;
  Gtk::Entry& field() { return field_; }

 private:
  Gtk::Entry field_;
};

}  // namespace qv::ui
