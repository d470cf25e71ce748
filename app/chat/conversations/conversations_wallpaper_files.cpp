/*
 * Stores copies of wallpaper pictures in one folder under the state folder and lists them again.
 * Both directions build their paths from wallpaperFolder(), so a path returned by a copy equals
 * the one a later listing gives.
 */
#include "app/chat/conversations/conversations_wallpaper_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace qv::chat {

namespace fs = std::filesystem;

std::string wallpaperFolder(const std::string& stateFolder) { return (fs::path(stateFolder) / "wallpapers").string(); }

std::vector<std::string> listSavedWallpapers(const std::string& stateFolder) {
  std::vector<std::string> paths;
  std::error_code error;
  // A missing folder sets error at once and leaves the list empty. increment() overwrites an error
  // left by is_regular_file(), so an entry that cannot be examined is skipped and the walk goes
  // on.
  for (fs::directory_iterator it(wallpaperFolder(stateFolder), error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error)) paths.push_back(it->path().string());
  }
  std::sort(paths.begin(), paths.end(), std::greater<>());
  return paths;
}

std::string wallpaperCopyName(const std::string& source, std::int64_t nowMs) {
  std::string extension = fs::path(source).extension().string();
  if (extension.empty() || extension == ".") extension = ".jpg";
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return "bg_" + std::to_string(nowMs) + extension;
}

std::string copyWallpaperImage(const std::string& stateFolder, const std::string& source, std::int64_t nowMs) {
  const fs::path folder = wallpaperFolder(stateFolder);
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw std::runtime_error("cannot make " + folder.string() + ": " + error.message());
  const fs::path target = folder / wallpaperCopyName(source, nowMs);
  // With copy_options::none an existing target is an error and is not overwritten, as when two
  // ".png" sources are copied in the same millisecond.
  if (!fs::copy_file(source, target, fs::copy_options::none, error) || error) {
    throw std::runtime_error("cannot copy " + source + ": " + error.message());
  }
  return target.string();
}

}  // namespace qv::chat
