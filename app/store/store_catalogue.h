// The catalogue of local tables shown on the local data page: display order, titles,
// descriptions and icon glyphs. Titles and descriptions are Vietnamese sources translated each
// time they are shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv::store {

struct CatalogueEntry {
  std::string_view table;
  std::string_view title;        // Vietnamese source
  std::string_view description;  // Vietnamese source
  char32_t glyph;                // code point of the app's icon font
};

// Position given to tables the catalogue does not know: after every catalogued one.
inline constexpr int kUncataloguedPosition = 99;
inline constexpr char32_t kSystemTableGlyph = 0xE0AC;

const std::vector<CatalogueEntry>& localTableCatalogue();
const CatalogueEntry* findCatalogueEntry(std::string_view table);
int cataloguePosition(std::string_view table);

// What a tile shows: the translated title (the raw name when uncatalogued; "Người dùng" stays
// in every language), the translated description ("Bảng hệ thống" when uncatalogued) and the
// glyph.
std::string catalogueTitle(std::string_view table);
std::string catalogueDescription(std::string_view table);
char32_t catalogueGlyph(std::string_view table);

}  // namespace qv::store
