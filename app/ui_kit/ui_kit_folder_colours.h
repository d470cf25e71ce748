// The document library's folder colours, by the key a folder carries; the palette file holds them.
#pragma once

#include <string_view>

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui {

// "amber", "blue", "green", "violet", "rose" or "slate"; any other key (none, a hex value) is amber.
AppColor libraryFolderColour(std::string_view key);

}  // namespace qv::ui
