/*
 * Checks the draft of a new document, sends it as a plain API call or a file upload, and closes
 * the dialog with the new id or shows the error. The draft is shared between the dialog and the
 * callbacks, and its busy flag, set before sending, keeps a second submit out. Both ways of
 * sending end in the same answer handler, which clears the flag only on failure.
 */
#include "app/documents/documents_new_document.h"

#include <glib.h>

#include <filesystem>
#include <utility>

#include "app/core/core_desktop_pick.h"
#include "app/core/core_translate.h"
#include "app/documents/common/documents_common_api.h"
#include "app/documents/documents_values.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_holders.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {


void submitNewDocument(Scope& scope, std::shared_ptr<NewDocumentDraft> draft, NewDocumentDialogHooks hooks) {
  if (draft->busy) return;
  if (draft->importMode && !draft->pickedFile) {
    draft->error = core::translateText("Chọn file PDF / DOC / DOCX để import");
    return hooks.redraw();
  }
  const std::string title = trimmedText(draft->title);
  // Only an import names itself after its file; a blank document always needs a title, also
  // while a file picked in import mode is kept.
  if (title.empty() && !(draft->importMode && draft->pickedFile)) {
    draft->error = core::translateText("Nhập tên tài liệu");
    return hooks.redraw();
  }
  draft->busy = true;
  draft->error.reset();
  hooks.redraw();
  // Holds the draft and copies of the hooks, so both outlive a dialog closed before the answer.
  // shown is asked first, since a closed dialog must be neither redrawn nor closed again.
  auto answered = [draft, hooks](server::Outcome outcome) {
    if (!hooks.shown()) return;
    if (!outcome.ok()) {
      draft->busy = false;
      draft->error = server::errorText(*outcome.failure);
      return hooks.redraw();
    }
    // An answer without an id still closes the dialog, with none. busy stays set, so nothing can
    // be submitted again on the way out.
    const std::string id = outcome.value.is_object() ? jsonTextForm(outcome.value.value("document_id", Json())) : "";
    hooks.close(id.empty() ? std::nullopt : std::optional<std::string>(id));
  };
  // A file picked and then left for "Tài liệu trống" is not sent.
  if (!draft->importMode || !draft->pickedFile) {
    return callDocumentApi(scope, "doc_create", Json{{"title", title}, {"document_type", draft->documentType}},
                           std::move(answered));
  }
  server::WorkerHandle* worker = scope.read(session::workerProvider);
  // Goes through the same handler as a server failure, so busy is cleared and the dialog can be
  // used again.
  if (!worker) return answered(server::Outcome::failed(server::StateFailure{core::translateText("Không tải được file")}));
  // Form fields travel as text, hence "1" and "0". The title may be empty here, since a picked
  // file is enough for an import.
  const server::FormFields fields = {
      {"title", title}, {"document_type", draft->documentType}, {"ai_cleanup", draft->aiCleanup ? "1" : "0"}};
  worker->call(server::uploadFilesRequest(kDocumentImportPath, fields, {*draft->pickedFile}, "import_file"),
               std::move(answered));
}

void takePickedImportFile(NewDocumentDraft& draft, const std::string& path) {
  draft.pickedFile = path;
  draft.importMode = true;
  draft.error.reset();
  // A typed title is kept; one of spaces alone is replaced. "/tmp/plan.v2.docx" gives "plan.v2".
  if (trimmedText(draft.title).empty()) draft.title = std::filesystem::path(path).stem().string();
}

void pickImportFile(std::shared_ptr<NewDocumentDraft> draft, std::function<void()> redraw) {
  core::pickSingleFile("Word / PDF", {"doc", "docx", "pdf"}, [draft, redraw](std::optional<std::string> path) {
    // A cancelled chooser leaves the draft as it was, including an earlier file and error.
    if (!path) return;
    takePickedImportFile(*draft, *path);
    if (redraw) redraw();
  });
}

}  // namespace qv::documents
