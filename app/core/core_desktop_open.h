// Opening links, folders and files with the desktop's default program: "xdg-open" started by the
// URL launcher plug-in (the application never starts programs itself), with the target as its
// only argument. Only safe targets get that far: http, https, mailto and tel links, and local
// paths inside the folders the application opened or the user picked. Everything here is for the
// interface thread; disk work runs on a worker and every callback lands back on the caller's
// thread on a later main-loop turn.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qv::core {

// "" once the opener has exited (whatever its exit status), else why nothing was opened: the
// target was refused, the opener could not be started or the copy failed.
using OpenDone = std::function<void(const std::string& error)>;

// The folders whose files and subfolders may be opened (the open account's folders); replaces the
// previous list. The copy folder (openCopyFolder) is always allowed while it is safe.
void setOpenableFolders(std::vector<std::filesystem::path> folders);

// Allows one file the user picked (a file chooser or a drop) to be opened wherever it lies.
void allowPickedFile(const std::filesystem::path& path);

// "quorvel-open" in the system's temporary folder: where ".bin" downloads are copied under their
// real extension before they are opened. Made with mode 0700; not used when it is a symbolic
// link, not owned by the user or writable by others.
std::filesystem::path openCopyFolder();

// Whether url is a web address: its scheme is http or https (in any case).
bool isWebAddress(const std::string& url);

// Opens a link or an absolute local path.
void openExternally(const std::string& target, OpenDone done_cb);

// openExternally, except that an empty path starts nothing and completes without an error.
void openPathExternally(const std::string& path, OpenDone done_cb);

// Opens a local file. A ".bin" file whose first bytes name its real type is opened as a copy in
// openCopyFolder named by attachmentId (or, without one, the file's name without ".bin") plus
// "." and that type; a copy already there is reused as it is. Other files open as they are.
void openFileExternally(const std::string& path, OpenDone done_cb, const std::string& attachmentId = {});

}  // namespace qv::core
