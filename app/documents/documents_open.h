// Opening a document: in the client's editor, or on the web through a link the server makes.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_scope.h"

namespace qv::documents {

// Shows the document in the documents section's editor.
void openDocumentInEditor(Scope& scope, const std::string& documentId);

// Asks the server for a web link ("web_link": the document or the folder, edit only when set) and
// opens it in the browser; `done` gets the failure's text, or nothing when the link opened.
void openDocumentWebLink(Scope& scope, const std::optional<std::string>& documentId,
                         const std::optional<std::string>& folderId, bool edit,
                         std::function<void(std::optional<std::string> error)> done);

}  // namespace qv::documents
