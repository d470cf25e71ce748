// The rich editor that task, document and mail screens embed: one editing surface filled from
// the host's options. The host may give its own controller (and keeps and disposes it); without
// one the editor keeps its own, loaded and read through loadHtml, clear and toHtml. Shown in an
// account's screen, its pictures and its image library are that account's.
#pragma once

#include <gtkmm/box.h>

#include <memory>
#include <optional>
#include <string>

#include "app/editor/view/editor_rich_view.h"

namespace qv::editor {

class RichEditor : public Gtk::Box {
 public:
  explicit RichEditor(RichEditorOptions options, std::optional<std::string> html = std::nullopt);
  ~RichEditor() override;

  // The surface built again with new options over the same document (the host's new controller
  // when it gives one).
  void setOptions(RichEditorOptions options);

  void loadHtml(const std::optional<std::string>& html);
  // Empties the document; answers its HTML now, "".
  std::string clear();
  std::string toHtml() const;
  bool isEmpty() const;

  RichEditorController& controller() { return *controller_; }
  RichEditorView& view() { return *view_; }

 private:
  // Once shown: the account's picture access (the surface built again when that changes what shows).
  // False when no account's scope is known yet.
  bool takeAccountAccess();
  // The image library of the account around the editor; none outside an account's screens.
  std::optional<ImageLibraryServer> libraryServer();
  void openImageLibrary();

  RichEditorOptions options_;
  std::unique_ptr<RichEditorController> owned_;
  RichEditorController* controller_ = nullptr;
  std::unique_ptr<RichEditorView> view_;
};

}  // namespace qv::editor
