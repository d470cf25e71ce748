/*
 * Fetches library files through the sync worker and hands the local path on to be decoded, opened
 * or copied into the downloads folder. The loaders and openers all go through fetchLibraryFile,
 * which answers from disk when it can and otherwise joins or starts a download. A save adds two
 * steps: a background copy that claims a free name, then showing the folder. Results travel as
 * values, a path or an error text, and not as exceptions. The functions ending in _worker touch
 * only the disk and environment, never the scope, which is why they can run off the interface
 * thread.
 */
#include "app/documents/files/documents_files_transfer.h"

#include <fcntl.h>
#include <glib.h>
#include <gtkmm/widget.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app/core/core_background_task.h"
#include "app/core/core_desktop_open.h"
#include "app/core/core_translate.h"
#include "app/documents/documents_files.h"
#include "app/documents/files/documents_files_names.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_transfer_names.h"
#include "app/server/server_worker_handle.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

namespace fs = std::filesystem;
using core::translateText;

namespace {

// How many numbered names a save tries before it gives up.
constexpr int kMaxNumberedNames = 10'000;

using Waiters = std::vector<std::function<void(FetchedFile)>>;
// Downloads under way, by worker and local name: two writers of one target would race.
std::map<std::pair<const void*, std::string>, Waiters>& downloadsUnderWay() {
  // The map has no lock, so it may be used from the interface thread only. The worker's address
  // serves as part of the key and is not followed from here.
  static std::map<std::pair<const void*, std::string>, Waiters> underWay;
  return underWay;
}

std::string notFetchedText() { return translateText("Không tải được file"); }

void logWarning(Scope& scope, const std::string& message) {
  // Without a worker the message is dropped.
  if (auto* worker = scope.read(session::workerProvider)) {
    worker->notify(server::workerLogRequest("warn", "documents", message));
  }
}

std::string systemError(int error) { return std::strerror(error); }

// Copies source into the open descriptor out.
std::string copyInto(const fs::path& source, int out) {
  // Returns an empty text on success, otherwise the system's reason. The descriptor out stays open
  // either way and belongs to the caller.
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return systemError(errno);
  std::vector<char> buffer(1 << 16);
  std::string failure;
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    // A signal that interrupts the call is not a failure; the same read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failure = systemError(errno);
      break;
    }
    if (got == 0) break;
    // write may take fewer bytes than offered, so the rest is offered again: if 40000 of 65536
    // bytes went out, the next call starts at byte 40000 with 25536 left.
    for (ssize_t written = 0; written < got;) {
      const ssize_t put = ::write(out, buffer.data() + written, static_cast<std::size_t>(got - written));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) {
        failure = systemError(errno);
        break;
      }
      written += put;
    }
    // The break above leaves only the inner loop; this one ends the copy.
    if (!failure.empty()) break;
  }
  ::close(in);
  return failure;
}

}  // namespace

void fetchLibraryFile(Scope& scope, const std::string& url, const std::string& localName,
                      std::function<void(FetchedFile)> done) {
  server::WorkerHandle* worker = scope.read(session::workerProvider);
  std::shared_ptr<const bool> alive = scope.read(session::accountScopeAliveProvider);
  // This failure, like a file found on disk below, is answered before the function returns, so a
  // caller must be ready for done to run inside the call.
  if (!worker || worker->stopped()) {
    if (done) done(FetchedFile{std::nullopt, notFetchedText()});
    return;
  }
  // A finished download is read from disk at once: the worker would only answer where it lies,
  // behind whatever it is busy with.
  if (session::AccountSession* account = scope.read(session::sessionProvider)) {
    if (std::optional<std::string> kept = server::keptDownload(account->folders().paths(), localName)) {
      if (done) done(FetchedFile{std::move(kept), {}});
      return;
    }
  }
  const auto key = std::make_pair(static_cast<const void*>(worker), localName);
  // Only the local name and the worker are compared, not the url: a second request with the same
  // name gets the file of the first request's url. The name must therefore tell different contents
  // apart.
  Waiters& waiting = downloadsUnderWay()[key];
  waiting.push_back(std::move(done));
  // The first waiter starts the download; later ones only queue and are answered with it.
  if (waiting.size() > 1) return;
  worker->call(
      server::downloadFileRequest(url, localName),
      [key, alive](server::Outcome outcome) {
        // The entry leaves the map before any waiter runs. A waiter that asks for the same name
        // again thus starts a fresh request and does not grow the list being walked. It is also
        // removed when the account has gone, so no stale entry blocks a later download.
        auto node = downloadsUnderWay().extract(key);
        if (node.empty() || (alive && !*alive)) return;
        FetchedFile fetched;
        if (!outcome.ok()) {
          fetched.error = server::errorText(*outcome.failure);
        } else if (outcome.value.is_string() && !outcome.value.get<std::string>().empty()) {
          // Only a non-empty text counts as a path; any other successful answer becomes the
          // general error text.
          fetched.path = outcome.value.get<std::string>();
        } else {
          fetched.error = notFetchedText();
        }
        for (auto& waiter : node.mapped()) {
          if (waiter) waiter(fetched);
        }
      },
      server::ReplyType::text);
}

void loadFileThumbnail(Scope& scope, const Json& file, std::function<void(std::optional<std::string> path)> done) {
  const LibraryFileKey key = libraryFileKey(file);
  fetchLibraryFile(scope, documentFilePath(key.id, "thumb", key.ver), thumbnailLocalName(key),
                   [done = std::move(done)](FetchedFile fetched) {
                     // The error text is dropped here: a caller learns only that there is no
                     // thumbnail.
                     if (done) done(fetched.path);
                   });
}

void loadFilePreview(Scope& scope, const Json& file, std::function<void(FetchedFile)> done) {
  const LibraryFileKey key = libraryFileKey(file);
  fetchLibraryFile(scope, documentFilePath(key.id, "preview", key.ver), previewLocalName(key), std::move(done));
}

// The file as it is opened or saved: its whole download, whatever its version.
static void fetchWholeFile(Scope& scope, const Json& file, std::function<void(FetchedFile)> done) {
  const LibraryFileKey key = libraryFileKey(file);
  // The request names no version but the local name does, so once "ver" changes the older copy no
  // longer matches and the file is downloaded again.
  fetchLibraryFile(scope, documentFilePath(key.id, "download"), downloadLocalName(key), std::move(done));
}

std::function<void(FetchedFile)> openWhenFetched(std::function<void(std::optional<std::string> error)> done) {
  return [done = std::move(done)](FetchedFile fetched) {
    if (!fetched.path) {
      if (done) done(fetched.error);
      return;
    }
    core::openFileExternally(*fetched.path, [done](const std::string& error) {
      // The opener reports success as an empty text, which becomes nullopt, so done sees an error
      // only when there is one.
      if (done) done(error.empty() ? std::nullopt : std::optional<std::string>(error));
    });
  };
}

void openDocumentFile(Scope& scope, const Json& file, std::function<void(std::optional<std::string> error)> done) {
  fetchWholeFile(scope, file, openWhenFetched(std::move(done)));
}

void saveDocumentFile(Scope& scope, const Json& file, std::function<void(std::optional<std::string> error)> done) {
  const LibraryFileKey key = libraryFileKey(file);
  std::string name = sanitizeFileName(key.name);
  // A file whose name leaves nothing after cleaning is saved under its id, for example "file_42"
  // for id 42.
  if (name.empty()) name = sanitizeFileName("file_" + key.id);
  std::shared_ptr<const bool> alive = scope.read(session::accountScopeAliveProvider);
  Scope* scopePtr = &scope;
  fetchWholeFile(scope, file, [done = std::move(done), name, alive, scopePtr](FetchedFile fetched) {
    if (!fetched.path) {
      if (done) done(fetched.error);
      return;
    }
    const fs::path source = *fetched.path;
    // The copy may take long, so it runs in the background. The lambda holds its own copies of the
    // path and name and uses nothing of the scope.
    core::runInBackground<SavedFile>(
        [source, name] { return saveIntoDownloads_worker(source, name); },
        [done, alive, scopePtr](SavedFile& saved) {
          // The flag is tested before scopePtr is used, because the scope may have gone during the
          // copy. The saved file stays on disk in that case; only the report is dropped.
          if (alive && !*alive) return;
          if (saved.failure != SaveFailure::none) {
            if (done) done(saveFailureText(saved));
            return;
          }
          // The saved file is there whatever the opener does: a folder that cannot be shown is
          // only logged.
          core::allowPickedFile(saved.folder);
          core::openExternally(saved.folder.string(), [done, alive, scopePtr](const std::string& error) {
            if (alive && !*alive) return;
            if (!error.empty()) logWarning(*scopePtr, "cannot show the downloads folder: " + error);
            // The save counts as done only after the opener has answered, and its error is not
            // passed on.
            if (done) done(std::nullopt);
          });
        },
        [done](const std::string& error) {
          if (done) done(translateText("Không lưu được file: {e}", {{"e", error}}));
        });
  });
}

void openAttachedFile(Gtk::Widget& page, Scope& scope, const std::string& documentId, const Json& file) {
  const std::string url = jsonText(file, "download_url");
  // The index may be a number or a text in the map; either way it becomes text for the local name,
  // and a missing one becomes "".
  const std::string index = file.is_object() && file.contains("index") ? jsonTextForm(file["index"]) : "";
  // Cleared by GTK when the page is destroyed, so a late failure never reaches a gone page.
  auto slot = std::make_shared<Gtk::Widget*>(&page);
  g_object_add_weak_pointer(G_OBJECT(page.gobj()), reinterpret_cast<gpointer*>(slot.get()));
  auto report = [slot](const std::string& error) {
    Gtk::Widget* shown = *slot;
    if (!shown) return;
    g_object_remove_weak_pointer(G_OBJECT(shown->gobj()), reinterpret_cast<gpointer*>(slot.get()));
    *slot = nullptr;
    // An error is shown only if the page is still on screen; on a page that exists but is hidden
    // it is dropped.
    if (!error.empty() && shown->get_mapped()) ui::showSnack(*shown, error);
  };
  if (url.empty()) {
    report(notFetchedText());
    return;
  }
  fetchLibraryFile(scope, url, attachedLocalName(documentId, index, jsonText(file, "name")),
                   [report](FetchedFile fetched) {
                     if (!fetched.path) return report(fetched.error);
                     // The opener's answer fits report as it is: an empty text means success and
                     // shows nothing.
                     core::openFileExternally(*fetched.path, report);
                   });
}

SavedFile downloadsFolder_worker() {
  SavedFile saved;
  const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  // GLib gives null when no download directory is configured, so both null and an empty text lead
  // to the HOME fallback.
  if (special && *special) {
    saved.folder = special;
  } else {
    const char* home = g_getenv("HOME");
    if (!home || !*home) {
      saved.failure = SaveFailure::noHome;
      return saved;
    }
    saved.folder = fs::path(home) / "Downloads";
  }
  std::error_code error;
  // A folder that already exists is no error here, so this can run before every save.
  fs::create_directories(saved.folder, error);
  if (error || !fs::is_directory(saved.folder, error)) {
    saved.failure = SaveFailure::folder;
    // When no error was reported but the path is still not a directory, ENOTDIR supplies the
    // reason. The folder stays filled in on failure, since saveFailureText names it.
    saved.detail = error ? error.message() : systemError(ENOTDIR);
  }
  return saved;
}

SavedFile saveIntoDownloads_worker(const fs::path& source, const std::string& name, int firstNumber) {
  SavedFile saved = downloadsFolder_worker();
  if (saved.failure != SaveFailure::none) return saved;
  int out = -1;
  fs::path target;
  for (int n = 0; n < kMaxNumberedNames && out < 0; ++n) {
    // The first try is the plain name, then the numbers count up from firstNumber: with 1,
    // "a.pdf", "a (1).pdf", "a (2).pdf"; with 5, "a.pdf", "a (5).pdf", "a (6).pdf".
    target = saved.folder / numberedFileName(name, n == 0 ? 0 : firstNumber + n - 1);
    // O_EXCL makes the check and the creation one step, so two saves at the same moment cannot get
    // the same name. Testing for the file first would leave a gap between them.
    out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Only a taken name is worth another number; a full disk or a missing permission would fail
    // for every name, so it ends the search.
    if (out < 0 && errno != EEXIST) {
      saved.failure = SaveFailure::write;
      saved.detail = systemError(errno);
      return saved;
    }
  }
  // All 10000 tries met existing files, and the reason given is that the file exists.
  if (out < 0) {
    saved.failure = SaveFailure::write;
    saved.detail = systemError(EEXIST);
    return saved;
  }
  std::string failure = copyInto(source, out);
  // Some file systems report a failed write only on close, so its result counts too. An earlier
  // copy error is kept, being the first cause.
  if (::close(out) != 0 && failure.empty()) failure = systemError(errno);
  // The target was created by this call, so deleting it on failure cannot remove a file that was
  // there before. path is set only after this point, so it is empty on every failure.
  if (!failure.empty()) {
    ::unlink(target.c_str());
    saved.failure = SaveFailure::write;
    saved.detail = failure;
    return saved;
  }
  saved.path = target;
  return saved;
}

void saveIntoDownloads(const std::string& source, const std::string& name, int firstNumber,
                       std::function<void(std::optional<std::string> path, std::string error)> done) {
  core::runInBackground<SavedFile>(
      [source, name, firstNumber] { return saveIntoDownloads_worker(source, name, firstNumber); },
      [done](SavedFile& saved) {
        // done is called without a test, so it must hold a function. Nothing here looks at the
        // account either: a caller whose objects may be gone by then has to guard its own
        // callback.
        if (saved.failure != SaveFailure::none) return done(std::nullopt, saveFailureText(saved));
        done(saved.path.string(), "");
      },
      [done](const std::string& error) { done(std::nullopt, translateText("Không lưu được file: {e}", {{"e", error}})); });
}

std::string saveFailureText(const SavedFile& saved) {
  // Only the folder and write failures carry a folder and a system reason; noHome happens before a
  // folder is known, so its text uses neither.
  switch (saved.failure) {
    case SaveFailure::none:
      return "";
    case SaveFailure::noHome:
      return translateText("Không biết thư mục Tải về: biến HOME chưa được đặt");
    case SaveFailure::folder:
      return translateText("Không tạo được thư mục {folder}: {e}",
                           {{"folder", saved.folder.string()}, {"e", saved.detail}});
    case SaveFailure::write:
      return translateText("Không lưu được file vào {folder}: {e}",
                           {{"folder", saved.folder.string()}, {"e", saved.detail}});
  }
  return "";
}

}  // namespace qv::documents
