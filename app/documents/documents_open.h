// Opening a document: in the editor page of the documents section, or on the web.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_scope.h"

namespace qv::documents {

void openDocumentInEditor(Scope& scope, const std::string& documentId);
void openDocumentWebLink(Scope& scope, const std::optional<std::string>& documentId,
                         const std::optional<std::string>& folderId, bool edit,
                         std::function<void(std::optional<std::string> error)> done);

}  // namespace qv::documents
