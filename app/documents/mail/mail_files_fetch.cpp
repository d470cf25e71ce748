/*
 * Moves files between connected accounts, this computer and the company documents. Fetching builds
 * a server path and a local name from one ConnectFile and gives both to the library's file fetch;
 * opening and saving to the downloads folder continue from the copy it delivers. Filing in the
 * documents and uploading to Drive are server calls instead, and on success both refresh the
 * documents before reporting. Saving, filing and uploading take the account's alive flag at the
 * start and check it when their work completes, so an answer that arrives after the account has
 * closed is dropped without calling done.
 */
#include <glib.h>

#include <filesystem>
#include <memory>
#include <utility>

#include "app/core/core_background_task.h"
#include "app/core/core_uri_escape.h"
#include "app/core/core_desktop_open.h"
#include "app/core/core_translate.h"
#include "app/documents/common/documents_common_api.h"
#include "app/documents/documents_upload.h"
#include "app/documents/mail/mail_connect.h"
#include "app/documents/mail/mail_files.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_holders.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

namespace fs = std::filesystem;
using core::translateText;

namespace {

constexpr const char* kConnectFilePrefix = "api/v1/app/connect/file/";

std::string sha256Hex(const std::string& text) {
  // The length is passed because the text contains NUL bytes; with -1 GLib would stop at the first
  // one and hash the file id alone. The returned string belongs to the caller, hence g_free.
  gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, text.c_str(), static_cast<gssize>(text.size()));
  std::string out = digest ? digest : "";
  g_free(digest);
  return out;
}

}  // namespace

// An account id "a/b" becomes "a%2Fb" and so stays one component. The source goes in unescaped and
// is expected to be one of the two fixed words.
std::string connectFilePath(const ConnectFile& file) {
  // The account id is a path component too: an id holding "/" or "?" must not address another file.
  std::string path = kConnectFilePrefix + file.source + "/" + core::uriPathSegment(file.accountId) + "/" +
                     core::uriPathSegment(file.fileId);
  if (file.source == "gmail") {
    path += "?message=" + core::uriQueryComponent(file.messageId.value_or("")) + "&name=" + core::uriQueryComponent(file.name);
  }
  return path;
}

std::string connectFileLocalName(const ConnectFile& file) {
  // The id, the version and the message are hashed apart (a NUL between them), so no two share a
  // name: an attachment id may be only a part number, the same in every message of a mailbox.
  const std::string nul(1, '\0');
  // The separators keep the borders of the parts: without them id "ab" with version "c" and id "a"
  // with version "bc" would both hash "abc".
  const std::string stamp = sha256Hex(file.fileId + nul + file.version + nul + file.messageId.value_or(""));
  // sanitizeFileName keeps the whole a single name and cuts it to 255 bytes before the extension.
  return sanitizeFileName("cx_" + file.source + "_" + file.accountId + "_" + stamp + "_" + safeFileName(file.name));
}

// The local name decides whether an earlier copy is reused, so whatever makes the content differ
// has to be part of connectFileLocalName.
void fetchConnectFile(Scope& scope, const ConnectFile& file, std::function<void(FetchedFile)> done) {
  fetchLibraryFile(scope, connectFilePath(file), connectFileLocalName(file), std::move(done));
}

void openConnectFile(Scope& scope, const ConnectFile& file, std::function<void(std::optional<std::string>)> done) {
  fetchConnectFile(scope, file, openWhenFetched(std::move(done)));
}

// Runs in three steps: fetch the local copy, copy it to the downloads folder in the background,
// then report. The name is settled first, since the copy in the account's folder carries the long
// "cx_" name that the user should not see.
void downloadToDownloads(Scope& scope, const ConnectFile& file, std::function<void(FileOutcome)> done) {
  std::string name = sanitizeFileName(file.name);
  if (name.empty()) name = "tep-dinh-kem";
  std::shared_ptr<const bool> alive = scope.read(session::accountScopeAliveProvider);
  fetchConnectFile(scope, file, [done = std::move(done), name, alive](FetchedFile fetched) {
    // Without a local copy there is nothing to save, and the fetch's own error is passed on.
    if (!fetched.path) {
      if (done) done(FileOutcome{std::nullopt, fetched.error});
      return;
    }
    const fs::path source = *fetched.path;
    // The work function captures the path and name by value because it runs off the interface
    // thread, after this callback has returned.
    core::runInBackground<SavedFile>(
        [source, name] { return saveIntoDownloads_worker(source, name); },
        [done, alive](SavedFile& saved) {
          if (alive && !*alive) return;
          if (saved.failure != SaveFailure::none) {
            if (done) done(FileOutcome{std::nullopt, saveFailureText(saved)});
            return;
          }
          // The name comes from the path really written, which can differ from the requested one
          // when that was already taken.
          if (done)
            done(FileOutcome{translateText("Đã lưu vào Tải về: {basename}", {{"basename", saved.path.filename().string()}}),
                             std::nullopt});
        },
        [done](const std::string& error) {
          if (done) done(FileOutcome{std::nullopt, translateText("Không lưu được file: {e}", {{"e", error}})});
        });
  });
}

void saveToDocuments(Scope& scope, Json params, std::function<void(FileOutcome)> done) {
  // A key can only be set on an object, so anything else is replaced by an empty one first.
  if (!params.is_object()) params = Json::object();
  params["_slow"] = true;
  Scope* s = &scope;
  std::shared_ptr<const bool> alive = scope.read(session::accountScopeAliveProvider);
  callConnectModule(scope, "save_to_docs", std::move(params), [s, alive, done = std::move(done)](server::Outcome outcome) {
    // This test has to come before any use of s: the pointer does not keep the scope alive, while
    // the shared flag can still be read after the account has closed.
    if (alive && !*alive) return;
    if (!outcome.ok()) {
      if (done) done(FileOutcome{std::nullopt, server::errorText(*outcome.failure)});
      return;
    }
    bumpDocumentsRefresh(*s);
    std::string message = outcome.value.is_object() ? jsonText(outcome.value, "message") : "";
    // The server's words and this fallback are shown as they come.
    if (message.empty()) message = "Đã lưu vào Tài liệu";
    if (done) done(FileOutcome{message, std::nullopt});
  });
}

void uploadToDrive(Scope& scope, const std::string& accountId, const std::optional<std::string>& parent,
                   std::vector<std::string> paths, std::function<void(FileOutcome)> done) {
  server::WorkerHandle* worker = scope.read(session::workerProvider);
  // With no running worker the error is reported at once, before this function returns, so callers
  // must be ready for done inside the call.
  if (!worker || worker->stopped()) {
    if (done) done(FileOutcome{std::nullopt, translateText("Đang mất kết nối máy chủ")});
    return;
  }
  server::FormFields fields = {{"action", "drive_upload"}, {"account_id", accountId}};
  // At the root the field is left out altogether rather than sent empty.
  if (parent) fields.emplace_back("parent", *parent);
  Scope* s = &scope;
  std::shared_ptr<const bool> alive = scope.read(session::accountScopeAliveProvider);
  worker->call(server::uploadFilesRequest(server::kConnectModulePath, fields, std::move(paths), "files"),
               [s, alive, done = std::move(done)](server::Outcome outcome) {
                 if (alive && !*alive) return;
                 if (!outcome.ok()) {
                   if (done) done(FileOutcome{std::nullopt, server::errorText(*outcome.failure)});
                   return;
                 }
                 bumpDocumentsRefresh(*s);
                 FileOutcome result;
                 std::string message = outcome.value.is_object() ? jsonText(outcome.value, "message") : "";
                 result.message = message.empty() ? std::string("Đã tải lên") : message;
                 // An answer that counts as successful can still list files that were refused, so
                 // the message stays and the errors are added beside it. If one of three files
                 // fails, done receives both texts.
                 const std::string errors = uploadAnswerErrors(outcome.value);
                 if (!errors.empty()) result.error = errors;
                 if (done) done(std::move(result));
               });
}

}  // namespace qv::documents
