// The user's own wallpaper photos, decoded off the interface thread (upright by their orientation
// tag, and in cairo's own format there too) and kept in the image cache per file and width: the
// panes that show one photo share one surface, and a pane built again decodes nothing.
#pragma once

#include <functional>
#include <string>

#include "engine/toolkit/toolkit_image_cache.h"

namespace qv::ui {

using PhotoDone = std::function<void(const ImageCache::Surface& photo)>;

// The photo at path, scaled down to width px wide (0: as large as it is); done gets none when it
// cannot be decoded. A photo kept already answers within the call; loads of one photo and width
// at the same time decode once.
void loadWallpaperPhoto(const std::string& path, int width, PhotoDone done);

}  // namespace qv::ui
