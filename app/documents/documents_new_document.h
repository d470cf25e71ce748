// The submit of the new-document dialog and its file pick, without the dialog: a blank document
// by title, or a PDF, DOC or DOCX file imported as a new editable document (optionally cleaned up
// by the server's AI).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_scope.h"

namespace qv::documents {

// What the dialog holds while it is open, as far as the submit and the pick read and write it.
struct NewDocumentDraft {
  std::string title;
  std::string documentType = "other";
  bool importMode = false;  // "Import từ file"; false: "Tài liệu trống"
  std::optional<std::string> pickedFile;
  bool aiCleanup = true;  // "Chuẩn hoá bằng AI"; false: "Giữ nguyên bản gốc"
  bool busy = false;
  std::optional<std::string> error;
};

// The dialog around a draft: whether it is still shown, a redraw after the draft changed, and
// its close with the new document's id (none when the server gave none).
struct NewDocumentDialogHooks {
  std::function<bool()> shown;
  std::function<void()> redraw;
  std::function<void(std::optional<std::string> documentId)> close;
};

// Checks the draft, then "doc_create" (blank, or no file) or the multipart import; a failure
// stays in the dialog's error line for another try.
void submitNewDocument(Scope& scope, std::shared_ptr<NewDocumentDraft> draft, NewDocumentDialogHooks hooks);

// A picked file taken by the draft: import mode on, the error cleared, and an empty title becomes
// the file's name without its last extension.
void takePickedImportFile(NewDocumentDraft& draft, const std::string& path);
// The chooser of one "Word / PDF" file (doc, docx, pdf), taken as above.
void pickImportFile(std::shared_ptr<NewDocumentDraft> draft, std::function<void()> redraw);

}  // namespace qv::documents
