/*
 * Lays out the heading, the entry and the button row, and routes every way of answering through
 * finish(). Saving an empty field answers an empty string, which differs from the nullopt of a
 * cancel.
 */
#include "app/ui_kit/ui_kit_text_prompt.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {

TextPromptDialog::TextPromptDialog(Gtk::Window* parent, const std::string& heading, const std::string& text,
                                   const std::optional<std::string>& placeholder, Done done)
    : AnswerDialog(std::move(done), std::nullopt) {
  prepareModalWindow(*this, parent);
  setAccessible(*this, heading, AccessibleRole::dialog);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  content->set_margin_start(22);
  content->set_margin_top(20);
  content->set_margin_end(22);
  content->set_margin_bottom(16);
  auto* label = makeText(heading, 15.5, 600);
  label->set_xalign(0);
  content->pack_start(*label, false, false);
  field_.set_text(text);
  if (placeholder) field_.set_placeholder_text(*placeholder);
  field_.set_size_request(360, -1);
  // A screen reader hears the placeholder when there is one, otherwise the heading.
  setAccessible(field_, placeholder.value_or(heading), AccessibleRole::textEntry);
  field_.signal_activate().connect([this] { finish(std::string(field_.get_text())); });
  content->pack_start(field_, false, false);
  content->pack_start(*buildDialogButtonRow(
                          translateText("Lưu"), [this] { finish(std::nullopt); },
                          [this] { finish(std::string(field_.get_text())); })
                           .row,
                      false, false);
  add(*content);
  show_all();
  // Comes after show_all() so that the entry is visible when it takes the focus, ready for typing.
  field_.grab_focus();
}

// Closing the dialog by any other way than Enter or the buttons ends here, where an answer still
// owed is given.
TextPromptDialog::~TextPromptDialog() { answerIfUnfinished(); }

}  // namespace qv::ui
