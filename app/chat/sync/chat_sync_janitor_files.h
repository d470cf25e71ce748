// The file-system side of the media cache clean-up: the stale temporary files, the link-preview
// folder's size limit, and deleting one cached file, but only inside the account's own folders.
// Blocking but small work on the sync worker's thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/core/core_account_paths.h"

namespace qv::chat {

// Temporary files older than this are abandoned downloads.
inline constexpr std::int64_t kTempMaxAgeMs = 7LL * 24 * 60 * 60 * 1000;
// The link previews are trimmed to this many bytes.
inline constexpr std::int64_t kPreviewsCapBytes = 314'572'800;

// The folders the cache may delete in: the media root, the thumbnails and "tmp".
std::vector<std::filesystem::path> deletableFolders(const core::AccountPaths& paths);
// Whether the absolute path, with "..", "." and links resolved, lies below folder.
bool insideFolder(const std::filesystem::path& folder, const std::filesystem::path& path);
// Whether path lies below one of those folders.
bool insideDeletableFolders(const core::AccountPaths& paths, const std::filesystem::path& path);
std::filesystem::path thumbnailsFolder(const core::AccountPaths& paths);

// The name start of an unfinished copy of a sent file, at the top of the media folder.
inline constexpr const char* kMediaCopyPrefix = ".copy-";

// Deletes the files directly in "tmp", and the unfinished copies directly in the media folder,
// last modified more than kTempMaxAgeMs before nowMs. A file that cannot be deleted stays; a
// folder that cannot be listed throws filesystem_error.
void sweepTempFolder(const core::AccountPaths& paths, std::int64_t nowMs);
// Deletes the least recently accessed files of "previews" (all levels) until it holds at most
// capBytes. A folder that cannot be listed throws filesystem_error.
void trimPreviews(const core::AccountPaths& paths, std::int64_t capBytes);

enum class FileRemoval {
  removed,  // deleted, or not there
  kept,     // the file system refused, or it lies outside the account's folders
};
// Deletes one cached file when it lies inside the deletable folders.
FileRemoval removeCachedFile(const core::AccountPaths& paths, const std::filesystem::path& path);

}  // namespace qv::chat
