// The find-and-replace dialog of one rich editor: it steps through the literal matches of the
// find field in the document's plain text, selecting each, and replaces one or all. The match
// list is worked out afresh for every step, so earlier replacements always count.
#pragma once

#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "app/editor/tools/editor_find_matches.h"
#include "app/editor/tools/editor_rich_icons.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_rich_palette.h"
#include "platform/richtext/richtext_document.h"

namespace qv::editor {

class FindReplaceDialog : public ui::AnswerDialog<bool> {
 public:
  // Stands at the top right of parent; closing answers false.
  FindReplaceDialog(Gtk::Window* parent, richtext::DocumentController& document, std::optional<ui::AppColor> accent,
                    Done done = {});
  ~FindReplaceDialog() override;

  // The selected text when it is one line of 1 .. 80 characters, else "".
  static std::string initialQuery(const richtext::DocumentController& document);

  void goTo(int step = 1);
  void replaceCurrent();
  void replaceAll();

  int current() const { return current_; }
  const std::string& status() const { return status_; }
  Gtk::Entry& findField() { return find_; }
  Gtk::Entry& replaceField() { return replace_; }

 private:
  std::vector<TextMatch> matches() const;
  void setStatus(std::string status);
  void placeOver(Gtk::Window* parent);

  richtext::DocumentController& document_;
  Gtk::Entry find_;
  Gtk::Entry replace_;
  Gtk::CheckButton matchCase_;
  Gtk::CheckButton wholeWord_;
  Gtk::Label* statusLabel_ = nullptr;
  int current_ = -1;
  std::string status_;
};

}  // namespace qv::editor
