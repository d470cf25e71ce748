/*
 * Finds and deletes cache files on disk, by age for temporary files, by last access for previews
 * and by path for a single file. Single deletions pass a containment check on resolved paths,
 * while the two sweeps look just in folders they derive from the account paths. Trouble with one
 * entry is skipped through error codes, but a folder that cannot be listed throws to the caller.
 */
#include "app/chat/sync/chat_sync_janitor_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <system_error>

namespace qv::chat {
namespace fs = std::filesystem;

namespace {

// The file clock may count from another epoch than the system clock, so the time is converted
// before it is compared with "now".
std::int64_t epochMillis(fs::file_time_type time) {
  const auto system = std::chrono::file_clock::to_sys(time);
  return std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch()).count();
}

// The last access time in epoch ms; 0 when it cannot be read.
std::int64_t lastAccessMillis(const fs::path& path) {
  // Seconds and nanoseconds are joined into milliseconds: 12 s and 345,000,000 ns give 12,345. A
  // file whose time cannot be read gets 0 and so sorts as the oldest in trimPreviews.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return static_cast<std::int64_t>(info.st_atim.tv_sec) * 1000 + info.st_atim.tv_nsec / 1'000'000;
}

}  // namespace

fs::path thumbnailsFolder(const core::AccountPaths& paths) { return paths.dataFolder / "thumbs"; }

std::vector<fs::path> deletableFolders(const core::AccountPaths& paths) {
  return {paths.mediaRoot, thumbnailsFolder(paths), paths.tmpFolder()};
}

bool insideFolder(const fs::path& folder, const fs::path& path) {
  if (folder.empty() || path.empty() || !path.is_absolute()) return false;
  std::error_code error;
  // The weak form also accepts a path whose last parts do not exist, so a file already deleted can
  // still be checked.
  const fs::path resolved = fs::weakly_canonical(path, error);
  if (error) return false;
  const fs::path root = fs::weakly_canonical(folder, error);
  if (error) return false;
  // Compares whole path components, not text: below root /a/media, /a/media/x gives "x" and
  // passes, while /a/media2/x gives "../media2/x" and fails. The folder itself gives "." and fails
  // too, so it can never be deleted as a cached file.
  const fs::path relative = resolved.lexically_relative(root);
  return !relative.empty() && relative != "." && *relative.begin() != "..";
}

bool insideDeletableFolders(const core::AccountPaths& paths, const fs::path& path) {
  const auto folders = deletableFolders(paths);
  return std::any_of(folders.begin(), folders.end(), [&](const fs::path& folder) { return insideFolder(folder, path); });
}

namespace {

// Deletes the files directly in folder that matches accepts and that are older than kTempMaxAgeMs.
template <class Match>
void sweepStale(const fs::path& folder, std::int64_t nowMs, Match matches) {
  if (!fs::exists(folder)) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::error_code error;
    if (!entry.is_regular_file(error) || error || !matches(entry.path())) continue;
    const auto modified = entry.last_write_time(error);
    // A file exactly seven days old stays, as does one dated in the future, whose age is negative.
    if (error || nowMs - epochMillis(modified) <= kTempMaxAgeMs) continue;
    fs::remove(entry.path(), error);  // one that cannot go stays for the next start
  }
}

}  // namespace

void sweepTempFolder(const core::AccountPaths& paths, std::int64_t nowMs) {
  sweepStale(paths.tmpFolder(), nowMs, [](const fs::path&) { return true; });
  // A send cut off by a crash leaves its unfinished copy at the top of the media folder.
  sweepStale(paths.mediaRoot, nowMs,
             [](const fs::path& path) { return path.filename().string().rfind(kMediaCopyPrefix, 0) == 0; });
}

void trimPreviews(const core::AccountPaths& paths, std::int64_t capBytes) {
  const fs::path folder = paths.cacheFolder / "previews";
  if (!fs::exists(folder)) return;
  struct Preview {
    fs::path path;
    std::int64_t bytes;
    std::int64_t accessed;
  };
  // The list is complete before the first deletion, so the tree does not change while it is being
  // walked.
  std::vector<Preview> files;
  std::int64_t total = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    std::error_code error;
    if (!entry.is_regular_file(error) || error) continue;
    const auto bytes = static_cast<std::int64_t>(entry.file_size(error));
    if (error) continue;
    files.push_back(Preview{entry.path(), bytes, lastAccessMillis(entry.path())});
    total += bytes;
  }
  if (total <= capBytes) return;
  std::stable_sort(files.begin(), files.end(),
                   [](const Preview& a, const Preview& b) { return a.accessed < b.accessed; });
  // Oldest access first: with a cap of 300 and files of 100, 150 and 200 bytes in that order, the
  // total falls from 450 to 350 to 200, and the third file stays.
  for (const Preview& file : files) {
    if (total <= capBytes) break;
    std::error_code error;
    fs::remove(file.path, error);
    total -= file.bytes;  // counted as gone either way, so one pass always ends
  }
}

FileRemoval removeCachedFile(const core::AccountPaths& paths, const fs::path& path) {
  if (!insideDeletableFolders(paths, path)) return FileRemoval::kept;
  std::error_code error;
  // A missing file is no error for fs::remove, so it counts as removed and the caller can clear
  // the rows that still name it.
  fs::remove(path, error);
  return error ? FileRemoval::kept : FileRemoval::removed;
}

}  // namespace qv::chat
