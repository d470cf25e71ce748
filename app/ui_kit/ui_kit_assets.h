// Where the bundle's assets are ("data/assets" beside the program). The root sets the folder
// once at start-up; a screen that shows a bundled file finds it here.
#pragma once

#include <string>

namespace qv::ui {

// The logo: the product's icon.
inline constexpr const char* kBrandIconAsset = "branding/quorvel-icon.png";

// Interface thread only.
void setAssetsFolder(std::string folder);
// The folder, or "" before it was set.
const std::string& assetsFolder();
// The path of a file in the folder ("branding/quorvel-icon.png"), or "" before it was set.
std::string assetPath(const std::string& relative);

}  // namespace qv::ui
