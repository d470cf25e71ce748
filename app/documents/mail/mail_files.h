// Files of connected accounts: a Drive file or a mail attachment is delivered by the server under
// "api/v1/app/connect/file/", kept once in the account's "tmp" folder, then opened, copied into
// the downloads folder or filed in the company documents; and the upload into a Drive folder.
// Interface thread; the bytes move in the background worker.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/documents/files/documents_files_transfer.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::documents {

// One file of a connected account.
struct ConnectFile {
  std::string source;     // "drive" or "gmail"
  std::string accountId;
  std::string fileId;     // a Drive item's "id", an attachment's "attachment_id"
  std::string name;
  std::optional<std::string> messageId;  // the attachment's message
  std::string version;    // a Drive item's "modified_time": an edited file is fetched again
};

// "api/v1/app/connect/file/<source>/<account>/<id as a path component>", for "gmail" followed by
// "?message=<id>&name=<name>" (query components, a space as "+").
std::string connectFilePath(const ConnectFile& file);
// "cx_<source>_<account>_<SHA-256 of the id and version>_<name>", one plain file name: accounts
// never share a copy, and a new version is a new name.
std::string connectFileLocalName(const ConnectFile& file);

// The local copy (downloaded once; later asks reuse it), or why there is none.
void fetchConnectFile(Scope& scope, const ConnectFile& file, std::function<void(FetchedFile)> done);
// Fetches and opens with the desktop's program; done gets the error text, or none.
void openConnectFile(Scope& scope, const ConnectFile& file, std::function<void(std::optional<std::string>)> done);

// A message for the message bar, or the error that replaces it (an upload may give both).
struct FileOutcome {
  std::optional<std::string> message;
  std::optional<std::string> error;
};
// Fetches and copies into the downloads folder under a free name: "Đã lưu vào Tải về: {basename}".
void downloadToDownloads(Scope& scope, const ConnectFile& file, std::function<void(FileOutcome)> done);
// "save_to_docs" with params (and the long time-out), then a documents refresh: the answer's
// "message", else "Đã lưu vào Tài liệu".
void saveToDocuments(Scope& scope, Json params, std::function<void(FileOutcome)> done);
// Uploads paths into the Drive folder parent (none: the root) of the account, then a documents
// refresh: the answer's "message" (else "Đã tải lên") and its "errors", one file a line.
void uploadToDrive(Scope& scope, const std::string& accountId, const std::optional<std::string>& parent,
                   std::vector<std::string> paths, std::function<void(FileOutcome)> done);

// The attachment tile of a mail and what its menu does.
class MailAttachmentChip;
// "open", "download" or "save" on the chip's attachment.
void runMailAttachmentAction(MailAttachmentChip& chip, const std::string& action);

}  // namespace qv::documents
