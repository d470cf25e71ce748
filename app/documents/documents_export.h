// A document exported by the server as PDF or Word, without widgets: the download into the
// account's temporary folder, the check that it really is a PDF or a ZIP container, the name it is
// saved under and the texts of a failed export.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/server/server_api_errors.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::documents {

// "/api/v1/app/document/export/<id>/<format>", the id encoded as a path component.
std::string exportPath(const std::string& documentId, const std::string& format);
// The title a saved export is named after: trimmed, each of / \ : * ? " < > | (and control
// characters) as "_", runs of white space as one space; "tai-lieu" when nothing is left.
std::string exportFileTitle(const std::string& title);
// The text of a failed export: by the failure's HTTP status (401, 403, 404), else errorText.
std::string exportErrorText(const server::Failure& failure);

// Where an export ended: the local path of a file that passed the check, or the failure.
struct ExportedFile {
  std::optional<std::string> path;
  std::optional<server::Failure> failure;
};
// Downloads the export under a new "export_" name of the account's temporary folder and checks
// it; a file that fails the check is deleted. done is dropped once the account's scope has gone.
void exportDocument(Scope& scope, const std::string& documentId, const std::string& format,
                    std::function<void(ExportedFile)> done);

// ---- On a worker thread.

// The check of a downloaded export: none when the file begins with "%PDF" (format "pdf") or "PK"
// (any other format); otherwise the message of a JSON body ("message", or "message" of its
// "data"), else "Máy chủ chưa xuất được file", and the file is deleted.
std::optional<std::string> checkExportedFile_worker(const std::filesystem::path& path, const std::string& format);

}  // namespace qv::documents
