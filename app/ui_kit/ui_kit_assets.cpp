/*
 * Holds one folder string for the whole program in a function-local static, and joins relative
 * names to it with a slash.
 */
#include "app/ui_kit/ui_kit_assets.h"

namespace qv::ui {
namespace {

std::string& folder() {
  static std::string value;
  return value;
}

}  // namespace

void setAssetsFolder(std::string value) { folder() = std::move(value); }

const std::string& assetsFolder() { return folder(); }

std::string assetPath(const std::string& relative) {
  if (folder().empty()) return {};
  return folder() + "/" + relative;
}

}  // namespace qv::ui
