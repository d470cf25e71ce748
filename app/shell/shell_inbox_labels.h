// The labels of the inbox column: their counts over the stored conversations and their colours
// from the tag catalogue (labelCountsProvider and labelColorsProvider are declared in
// shell_holders.h).
#pragma once

#include <map>
#include <optional>
#include <string>

#include "app/shell/shell_holders.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::shell {

// The setting with the tag catalogue: a JSON list of {"name", "color": "#RRGGBB"}.
inline constexpr const char* kTagCatalogKey = "tags.catalog";
// The dot of a label without a usable colour.
inline constexpr ui::AppColor kLabelGrey = ui::fixed::labelGrey;

// Lower-case name -> colour; a colour that is not "#" and six hexadecimal digits gives grey;
// a missing or unreadable catalogue gives an empty map.
std::map<std::string, ui::AppColor> parseTagCatalog(const std::optional<std::string>& catalog);

// The key of a label in the colour map (Unicode lower case).
std::string labelColorKey(const std::string& label);

// The dot colour of a label: its catalogue colour, else grey.
ui::AppColor labelDotColor(const std::map<std::string, ui::AppColor>& colors, const std::string& label);

}  // namespace qv::shell
