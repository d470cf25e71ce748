// The user's own wallpaper pictures: copies kept in "wallpapers" beside "app_state.json", named
// "bg_<copy time in epoch ms>.<lower-case extension>" (".jpg" when the source has none). They
// never leave the machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::chat {

// "<stateFolder>/wallpapers".
std::string wallpaperFolder(const std::string& stateFolder);
// Every file of the folder by full path, descending (newest first); empty without the folder.
std::vector<std::string> listSavedWallpapers(const std::string& stateFolder);
// The name a copy made at nowMs gets: "bg_<nowMs>" and the source's extension in lower case.
std::string wallpaperCopyName(const std::string& source, std::int64_t nowMs);
// Copies source into the folder (made when missing) and returns the new path; throws
// std::runtime_error with the reason when the copy fails. Blocking: run it in the background.
std::string copyWallpaperImage(const std::string& stateFolder, const std::string& source, std::int64_t nowMs);

}  // namespace qv::chat
