#include "app/editor/view/editor_rich_editor.h"

namespace qv::editor {

RichEditor::RichEditor(RichEditorOptions options, std::optional<std::string> html)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_name("rich-editor-component");
  if (options.controller == nullptr) owned_ = std::make_unique<RichEditorController>(html);
  else if (html) options.controller->loadHtml(html);
  setOptions(std::move(options));
}

RichEditor::~RichEditor() {
  // The view goes first: it reports its last change to the controller it reads.
  view_.reset();
  if (owned_) owned_->dispose();
}

void RichEditor::setOptions(RichEditorOptions options) {
  if (options.controller == nullptr) {
    if (!owned_) owned_ = std::make_unique<RichEditorController>();
    options.controller = owned_.get();
  }
  controller_ = options.controller;
  const bool expand = options.expand;
  if (view_) remove(*view_);
  view_.reset();
  view_ = std::make_unique<RichEditorView>(std::move(options));
  pack_start(*view_, expand ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);
  view_->show();
}

void RichEditor::loadHtml(const std::optional<std::string>& html) { controller_->loadHtml(html); }

std::string RichEditor::clear() { return controller_->clear(); }

std::string RichEditor::toHtml() const { return controller_->toHtml(); }

bool RichEditor::isEmpty() const { return controller_->isEmpty(); }

}  // namespace qv::editor
