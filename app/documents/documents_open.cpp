#include "app/documents/documents_open.h"

#include <utility>

#include "app/core/core_desktop_open.h"
#include "app/core/core_translate.h"
#include "app/documents/documents_browse.h"
#include "app/server/server_api_errors.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::translateText;

void openDocumentInEditor(Scope& scope, const std::string& documentId) {
  scope.set(openDocumentIdProvider, std::optional<std::string>(documentId));
  scope.set(documentsSectionProvider, core::DocView::editor);
}

void openDocumentWebLink(Scope& scope, const std::optional<std::string>& documentId,
                         const std::optional<std::string>& folderId, bool edit,
                         std::function<void(std::optional<std::string> error)> done) {
  Json params = Json::object();
  if (documentId) params["document_id"] = *documentId;
  if (edit) params["edit"] = true;
  if (folderId) params["folder_id"] = *folderId;
  callDocumentApi(scope, "web_link", std::move(params), [done = std::move(done)](server::Outcome outcome) {
    if (!outcome.ok()) return done(server::errorText(*outcome.failure));
    const std::string url = outcome.value.is_object() ? jsonTextForm(outcome.value.value("url", Json())) : "";
    if (url.empty()) return done(translateText("Không tạo được link"));
    // Whatever else the server sends never reaches the system's opener.
    if (!core::isWebAddress(url)) return done(translateText("Không mở được liên kết"));
    core::openExternally(url, [done](const std::string& error) {
      done(error.empty() ? std::nullopt : std::optional<std::string>(translateText("Không mở được liên kết")));
    });
  });
}

}  // namespace qv::documents
