// The page of one library document: its stored content read as a white page with its description
// and attached files, or edited in the rich editor with autosave while colleagues see who edits;
// its versions, export, print, web link and copy. Keyed by the document id: another document
// gets a fresh page.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <memory>
#include <string>

#include "app/documents/documents_editor.h"
#include "engine/toolkit/toolkit_notifier.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::editor {
class RichEditor;
}

namespace qv::documents {

class DocumentEditorPage : public View {
 public:
  explicit DocumentEditorPage(std::string documentId);
  ~DocumentEditorPage() override;

  const std::string& documentId() const { return id_; }
  // None before the first build.
  DocumentEditSession* session() { return session_.get(); }
  // The editor shown in edit mode, else none.
  editor::RichEditor* editor() const { return editor_; }

  void startEditing();
  // "Về thư viện": asks first when edits would be lost; stays when the user keeps editing.
  void backToLibrary();
  // "Huỷ": asks first when dirty.
  void cancelEditing(std::function<void(bool discarded)> done = {});
  void runMoreAction(const std::string& action);
  void showVersions();
  void exportDocument(const std::string& format);
  void printDocument();

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildTopBar(const server::AnswerLoad& load);
  Gtk::Widget* buildMetaRow();
  Gtk::Widget* buildBody(const server::AnswerLoad& load);
  Gtk::Widget* buildViewMode();
  Gtk::Widget* buildEditMode();
  Gtk::Widget* buildTitleField();
  void openWebLink(bool edit);
  std::string loadedTitle() const;

  std::string id_;
  std::unique_ptr<DocumentEditSession> session_;
  ValueNotifier<int> revision_{0};
  editor::RichEditor* editor_ = nullptr;
  // The column inside the read view's scroller (kept with it).
  Gtk::Box* viewColumn_ = nullptr;
};

}  // namespace qv::documents
