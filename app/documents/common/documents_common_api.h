// The documents screens' one road to the server's documents module, the addresses of library
// files and the local names files are saved under.
#pragma once

#include <string>
#include <string_view>

#include "app/server/server_outcome.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::documents {

inline constexpr const char* kDocumentModulePath = "api/v1/app/api-document";
inline constexpr const char* kDocumentUploadPath = "api/v1/app/document/upload";
inline constexpr const char* kDocumentImportPath = "api/v1/app/document/import";

// Sends action with params (an object; anything else goes as {}) through the open account's API
// client; done gets the outcome on the interface thread, failures unchanged.
void callDocumentApi(Scope& scope, const std::string& action, Json params, server::OutcomeCallback done);

// "api/v1/app/document/file/<id>/<kind>", with "?v=<version>" when the version is not empty; the
// kinds are "thumb", "preview" and "download". The id is encoded as a path component.
std::string documentFilePath(const std::string& fileId, const std::string& kind, const std::string& version = "");

// A name that stays one file inside its folder: / \ : * ? " < > | and control characters become
// "_", "." and ".." become "_", and a name longer than 255 bytes is cut on a character boundary
// before its extension, which is kept. Letters with diacritics, spaces and other dots stay.
std::string sanitizeFileName(std::string_view name);
// The same rule, under the name the local file names of previews and attachments use.
inline std::string safeFileName(std::string_view name) { return sanitizeFileName(name); }

}  // namespace qv::documents
