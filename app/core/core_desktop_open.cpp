#include "app/core/core_desktop_open.h"

#include <gio/gio.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include "app/core/core_background_task.h"
#include "app/core/core_desktop_mime.h"
#include "engine/toolkit/toolkit_channel.h"
#include "platform/worker/platform_worker.h"

namespace qv::core {
namespace {

namespace fs = std::filesystem;

constexpr char kLauncherChannel[] = "quorvel/url_launcher";
constexpr char kCopyFolderName[] = "quorvel-open";

// Interface-thread state: what the root and the file pickers allowed.
std::vector<fs::path>& openableFolders() {
  static std::vector<fs::path> folders;
  return folders;
}

std::vector<fs::path>& pickedFiles() {
  static std::vector<fs::path> files;
  return files;
}

// On a later main-loop turn, so even a refusal known at once completes asynchronously.
void completeLater(const OpenDone& done_cb, std::string error) {
  invokeOnContext(nullptr, [done_cb, error = std::move(error)] {
    if (done_cb) done_cb(error);
  });
}

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// Why a target may not reach the opener before any disk is looked at; "" when it may go on.
// links: whether http, https, mailto and tel links are acceptable.
std::string refusalOf(const std::string& target, bool links, bool* isLink) {
  *isLink = false;
  if (target.empty()) return "nothing to open: the target is empty";
  // The opener would read it as an option.
  if (target[0] == '-') return "refused to open " + inQuotes(target) + ": a target must not begin with \"-\"";
  // An argument vector ends at the first NUL; what follows it would silently go missing.
  if (target.find('\0') != std::string::npos) return "refused to open a target that holds a NUL byte";
  if (const char* scheme = g_uri_peek_scheme(target.c_str())) {  // lower case
    if (std::strcmp(scheme, "file") == 0) {
      return "refused to open " + inQuotes(target) + ": \"file:\" links are not opened, only local paths";
    }
    const bool safe = std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0 ||
                      std::strcmp(scheme, "mailto") == 0 || std::strcmp(scheme, "tel") == 0;
    if (!links) return "refused to open " + inQuotes(target) + ": not a local file";
    if (!safe) return "refused to open " + inQuotes(target) + ": links of scheme \"" + scheme + "\" are not opened";
    *isLink = true;
    return "";
  }
  if (target[0] != '/') return "refused to open " + inQuotes(target) + ": not an absolute path";
  return "";
}

// ---- Worker side: everything below up to the interface part reads or writes the disk.

// What a worker decided: the canonical path to open, or why not.
struct Resolved {
  std::string path;
  std::string error;
};

// The copy folder, made when missing, or why it may not be used.
std::string prepareCopyFolder_worker(const fs::path& folder, bool create) {
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) {
    if (errno != ENOENT || !create) return "cannot use " + folder.string() + ": " + g_strerror(errno);
    if (g_mkdir_with_parents(folder.parent_path().c_str(), 0700) != 0 ||
        (g_mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)) {
      return "cannot create " + folder.string() + ": " + g_strerror(errno);
    }
    if (lstat(folder.c_str(), &st) != 0) return "cannot use " + folder.string() + ": " + g_strerror(errno);
  }
  // Anyone else who could write there could swap the copy for a file of their own.
  if (S_ISLNK(st.st_mode)) return "refused to use " + folder.string() + ": it is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return "refused to use " + folder.string() + ": it is not a folder";
  if (st.st_uid != geteuid()) return "refused to use " + folder.string() + ": it belongs to another user";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return "refused to use " + folder.string() + ": others may write into it";
  }
  return "";
}

std::optional<fs::path> canonical_worker(const fs::path& path) {
  std::error_code error;
  fs::path found = fs::canonical(path, error);
  if (error) return std::nullopt;
  return found;
}

// Whether path is root or lies below it (both canonical).
bool within(const fs::path& path, const fs::path& root) {
  auto [rootEnd, pathEnd] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return rootEnd == root.end();
}

struct Allowed {
  std::vector<fs::path> folders;
  std::vector<fs::path> files;
  fs::path copyFolder;
};

// The canonical form of a local target that may be opened, or why not.
Resolved resolveLocal_worker(const std::string& target, const Allowed& allowed) {
  std::error_code error;
  fs::path found = fs::canonical(target, error);
  if (error) return {"", "cannot open " + inQuotes(target) + ": " + error.message()};
  for (const fs::path& file : allowed.files) {
    if (auto picked = canonical_worker(file); picked && *picked == found) return {found.string(), ""};
  }
  std::vector<fs::path> roots = allowed.folders;
  if (prepareCopyFolder_worker(allowed.copyFolder, false).empty()) roots.push_back(allowed.copyFolder);
  for (const fs::path& root : roots) {
    if (auto canonicalRoot = canonical_worker(root); canonicalRoot && within(found, *canonicalRoot)) {
      return {found.string(), ""};
    }
  }
  return {"", "refused to open " + inQuotes(target) + ": it is outside the folders the application may open"};
}

bool endsWithBin(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".bin";
}

// Copies source to target through a temporary name in the same folder, so an opener never sees
// a half-written copy.
std::string copyInto_worker(const fs::path& source, const fs::path& target) {
  g_autofree char* unique = g_uuid_string_random();
  fs::path partial = target.parent_path() / (std::string(".copy-") + unique);
  std::error_code error;
  fs::copy_file(source, partial, fs::copy_options::none, error);
  if (!error) fs::rename(partial, target, error);
  if (error) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    return "cannot copy " + inQuotes(source.string()) + " to " + inQuotes(target.string()) + ": " + error.message();
  }
  return "";
}

Resolved resolveFile_worker(const std::string& path, const std::string& attachmentId, const Allowed& allowed) {
  Resolved source = resolveLocal_worker(path, allowed);
  if (!source.error.empty() || !endsWithBin(path)) return source;
  // Only regular files are read: a pipe named ".bin" would block the read.
  std::error_code error;
  if (!fs::is_regular_file(source.path, error)) return source;
  std::optional<std::string> extension = sniffFileExtension_worker(source.path);
  if (!extension) return source;
  std::string name = fs::path(path).filename().string();
  name = attachmentId.empty() ? name.substr(0, name.size() - 4) : attachmentId;
  if (name.find('/') != std::string::npos || name == "." || name == "..") {
    return {"", "refused to open " + inQuotes(path) + ": the copy's name " + inQuotes(name) + " is not a file name"};
  }
  const fs::path& folder = allowed.copyFolder;
  if (std::string unsafe = prepareCopyFolder_worker(folder, true); !unsafe.empty()) return {"", unsafe};
  const fs::path target = folder / (name + "." + *extension);
  struct stat st {};
  if (lstat(target.c_str(), &st) != 0) {
    if (std::string failed = copyInto_worker(source.path, target); !failed.empty()) return {"", failed};
  }
  std::optional<fs::path> copy = canonical_worker(target);
  if (!copy) return {"", "cannot open the copy " + inQuotes(target.string())};
  return {copy->string(), ""};
}

// ---- Interface side.

Allowed currentAllowed() { return {openableFolders(), pickedFiles(), openCopyFolder()}; }

// Hands an accepted target to the launcher. It answers after the opener exited; a non-zero exit
// or a signal comes back as an error with that status in its details, which the desktop's own
// program caused and is no failure to open. Only a start that failed has no status.
void launch(const std::string& target, OpenDone done_cb) {
  invokeMethod(kLauncherChannel, "launch", {{"url", target}}, [done_cb = std::move(done_cb)](const ChannelResult& r) {
    std::string error;
    if (r.kind == ChannelResult::Kind::notImplemented) {
      error = "the URL launcher is not available";
    } else if (!r.ok()) {
      const bool ran = r.code == "launch_failed" && r.details.is_object() &&
                       (r.details.contains("exitStatus") || r.details.contains("signal"));
      if (!ran) error = r.message.empty() ? r.describe() : r.message;
    }
    if (done_cb) done_cb(error);
  });
}

void openResolved(std::function<Resolved()> work_worker, OpenDone done_cb) {
  runInBackground<Resolved>(std::move(work_worker), [done_cb = std::move(done_cb)](Resolved& resolved) {
    if (!resolved.error.empty()) {
      if (done_cb) done_cb(resolved.error);
      return;
    }
    launch(resolved.path, done_cb);
  });
}

}  // namespace

void setOpenableFolders(std::vector<fs::path> folders) { openableFolders() = std::move(folders); }

void allowPickedFile(const fs::path& path) {
  if (std::find(pickedFiles().begin(), pickedFiles().end(), path) == pickedFiles().end()) {
    pickedFiles().push_back(path);
  }
}

fs::path openCopyFolder() { return fs::path(g_get_tmp_dir()) / kCopyFolderName; }

bool isWebAddress(const std::string& url) {
  g_autofree gchar* scheme = g_uri_parse_scheme(url.c_str());
  if (!scheme) return false;
  g_autofree gchar* lower = g_ascii_strdown(scheme, -1);
  return g_strcmp0(lower, "http") == 0 || g_strcmp0(lower, "https") == 0;
}

void openExternally(const std::string& target, OpenDone done_cb) {
  bool isLink = false;
  if (std::string refused = refusalOf(target, true, &isLink); !refused.empty()) {
    completeLater(done_cb, std::move(refused));
    return;
  }
  if (isLink) {
    launch(target, std::move(done_cb));
    return;
  }
  openResolved([target, allowed = currentAllowed()] { return resolveLocal_worker(target, allowed); },
               std::move(done_cb));
}

void openPathExternally(const std::string& path, OpenDone done_cb) {
  if (path.empty()) {
    completeLater(done_cb, "");
    return;
  }
  openExternally(path, std::move(done_cb));
}

void openFileExternally(const std::string& path, OpenDone done_cb, const std::string& attachmentId) {
  bool isLink = false;
  if (std::string refused = refusalOf(path, false, &isLink); !refused.empty()) {
    completeLater(done_cb, std::move(refused));
    return;
  }
  openResolved([path, attachmentId, allowed = currentAllowed()] {
    return resolveFile_worker(path, attachmentId, allowed);
  }, std::move(done_cb));
}

}  // namespace qv::core
