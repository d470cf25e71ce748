// The HTML source of a document as text to edit (one block per line), and template variables:
// the {{name}} references a host offers and those the document already holds.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtkmm/textview.h>

#include "app/editor/tools/editor_rich_icons.h"
#include "app/editor/view/editor_rich_controller.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_rich_palette.h"

namespace qv::editor {

// A newline after block closing tags, container opening tags and rules that a tag follows at once.
std::string prettyPrintHtml(const std::string& html);

// name -> description, in order.
using TemplateVariables = std::vector<std::pair<std::string, std::string>>;
// The host's variables in their order, then each other {{name}} of the document's text once.
TemplateVariables templateVariables(const TemplateVariables& host, const RichEditorController& controller);
// "{{name}}" in place of the selection (else before the final line end), the caret after it.
void insertVariable(richtext::DocumentController& document, const std::string& name);

// The insert control of the variables: none for an empty list, else a menu button (glyph
// variable) whose items show "{{name}}" and the description, and insert the reference.
Gtk::Widget* buildVariablesMenu(const TemplateVariables& variables, std::function<void(const std::string&)> insert);

struct HtmlSourceDialogOptions {
  std::optional<std::string> title;
  std::optional<std::string> subtitle;
  std::optional<ui::AppColor> accent;
};

// The modal source editor: "Áp dụng" answers the field's text, "Huỷ" and closing answer nothing.
class HtmlSourceDialog : public ui::AnswerDialog<std::optional<std::string>> {
 public:
  HtmlSourceDialog(Gtk::Window* parent, const std::string& text, HtmlSourceDialogOptions options, Done done);
  ~HtmlSourceDialog() override;
  Gtk::TextView& field() { return field_; }

 private:
  Gtk::TextView field_;
};

void showHtmlSourceDialog(Gtk::Window* parent, const std::string& text, HtmlSourceDialogOptions options,
                          std::function<void(std::optional<std::string>)> done);

// The source flow: the document's HTML shown pretty-printed; an applied text that differs (apart
// from white space at both ends) replaces the content as one edit. alive is checked on the answer.
void openHtmlSource(Gtk::Widget& view, RichEditorController& controller, std::optional<ui::AppColor> accent);

}  // namespace qv::editor
