// The labels of the inbox column: their counts over the stored conversations and their colours
// from the tag catalogue (labelCountsProvider is declared in shell_holders.h, the colours are the
// conversation area's labelColorsProvider).
#pragma once

#include <map>
#include <optional>
#include <string>

#include "app/chat/conversations/conversations_filter_catalog.h"
#include "app/shell/shell_holders.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::shell {

// The setting with the tag catalogue: a JSON list of {"name", "color": "#RRGGBB"}.
inline constexpr const char* kTagCatalogKey = "tags.catalog";
// The dot of a label without a usable colour.
inline constexpr ui::AppColor kLabelGrey = ui::fixed::labelGrey;

// The conversation area's reading of the catalogue: lower-case name -> colour.
inline std::map<std::string, ui::AppColor> parseTagCatalog(const std::optional<std::string>& catalog) {
  return chat::decodeLabelColors(catalog);
}
using chat::labelColorKey;
using chat::labelDotColor;

}  // namespace qv::shell
