// Library files fetched into the account's "tmp" folder by the sync worker, opened with the
// desktop's program or saved into the downloads folder. Everything here is for the interface
// thread; the disk work runs in the background and every callback lands back on it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
}

namespace qv::documents {

// Where a download ended: the local path, or the text of why there is none.
struct FetchedFile {
  std::optional<std::string> path;
  std::string error;
};

// Downloads url under localName into the open account's "tmp" (a file already there is reused);
// requests for one name while it is under way share that one download. done is dropped once the
// account's scope has gone. An empty answer fails with "Không tải được file".
void fetchLibraryFile(Scope& scope, const std::string& url, const std::string& localName,
                      std::function<void(FetchedFile)> done);

// What opens a fetched file with the desktop's program: done gets the fetch's or the opener's
// error text, or none.
std::function<void(FetchedFile)> openWhenFetched(std::function<void(std::optional<std::string> error)> done);

// The local path of the file's preview image (kind "preview" of its version), or the failure.
void loadFilePreview(Scope& scope, const Json& file, std::function<void(FetchedFile)> done);

// A tap on a file attached to a document (a map with "download_url", "index" and "name"): it is
// downloaded once under its "doc_" name and opened with the desktop's program; a failure shows as
// a message bar over page while page is still shown.
void openAttachedFile(Gtk::Widget& page, Scope& scope, const std::string& documentId, const Json& file);

// ---- The save, on a worker thread.

// Why a save into the downloads folder did not happen.
enum class SaveFailure { none, noHome, folder, write };
struct SavedFile {
  std::filesystem::path folder;  // the downloads folder, once known
  std::filesystem::path path;    // the new file, on success
  SaveFailure failure = SaveFailure::none;
  std::string detail;  // the system's reason
};

// The downloads folder: GLib's download directory, else "Downloads" in HOME; created when
// missing. Without either the failure is noHome.
SavedFile downloadsFolder_worker();
// Copies source into the downloads folder as name, or "stem (n).ext" with the first n from
// firstNumber on that is free. Each name is taken by an exclusive create, so nothing there is ever overwritten, and a
// failed copy leaves nothing behind.
SavedFile saveIntoDownloads_worker(const std::filesystem::path& source, const std::string& name,
                                    int firstNumber = 1);
// The user's text for a failed save.
std::string saveFailureText(const SavedFile& saved);

}  // namespace qv::documents
