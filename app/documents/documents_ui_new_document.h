// "Tạo tài liệu mới": a blank document by name and type, or a PDF, DOC or DOCX file imported as
// a new document (picked, or dropped from the desktop), optionally cleaned up by the server's AI.
#pragma once

#include <gtkmm/entry.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/documents/documents_new_document.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_filter_dropdown.h"
#include "engine/toolkit/toolkit_file_drop_target.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "platform/json/platform_json.h"

namespace qv::ui {
class RichDialogButton;
}

namespace qv::documents {

// Closes with the new document's id, or none (cancelled, or an answer without an id).
class NewDocumentDialog : public ui::AnswerDialog<std::optional<std::string>> {
 public:
  // types: the module's {"value", "label"} maps; none gives "Khác" ("other") alone.
  NewDocumentDialog(Gtk::Window* parent, Scope& scope, const std::vector<Json>& types, Done done);
  ~NewDocumentDialog() override;

  const NewDocumentDraft& draft() const { return *draft_; }
  Gtk::Entry& titleField() { return title_; }
  bool dragging() const { return drop_ && drop_->dragging().value(); }
  // A file chosen or dropped: import mode, and a name from the file when none is typed.
  void useFile(const std::string& path);
  // The first dropped path that is a PDF, DOC or DOCX, else the drop's error.
  void takeDrop(const std::vector<std::string>& paths);
  void setImportMode(bool import);
  void setAiCleanup(bool on);
  void submit();
  // "Tạo tài liệu" (or the busy label), as the footer shows it now.
  ui::RichDialogButton* createButton() { return create_; }

 private:
  void rebuild();
  Gtk::Widget* buildFileZone();
  void updateFooter();

  Scope& scope_;
  std::shared_ptr<NewDocumentDraft> draft_;
  std::vector<ui::DropdownOption> types_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Gtk::Entry title_;
  Gtk::Box* body_ = nullptr;
  Gtk::Box* createHolder_ = nullptr;
  ui::RichDialogButton* create_ = nullptr;
  std::unique_ptr<FileDropTarget> drop_;
  Subscription draggingChanged_;
  std::optional<std::string> cardsShown_;
  std::optional<std::string> cleanupShown_;
};

// Opens the dialog over context's window.
void showNewDocumentDialog(Gtk::Widget& context, Scope& scope, const std::vector<Json>& types,
                           std::function<void(std::optional<std::string> documentId)> done);

}  // namespace qv::documents
