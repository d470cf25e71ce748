// How the local data page shows the store's tables: titles, descriptions and icon glyphs.
// Titles and descriptions are Vietnamese sources translated each time they are shown.
#pragma once

#include <string>
#include <string_view>

namespace qv::ui {

struct LocalTableLook {
  std::string_view table;
  std::string_view title;        // Vietnamese source
  std::string_view description;  // Vietnamese source
  char32_t glyph;                // code point of the app's icon font
};

inline constexpr char32_t kSystemTableGlyph = 0xE0AC;

// Null for a table without a look of its own.
const LocalTableLook* findLocalTableLook(std::string_view table);

// What a tile shows: the translated title (the store's own tables outside the catalogue have
// one too; any other table shows its raw name; "Người dùng" stays in every language), the
// translated description ("Bảng hệ thống" for a table nobody describes) and the glyph.
std::string localTableTitle(std::string_view table);
std::string localTableDescription(std::string_view table);
char32_t localTableGlyph(std::string_view table);

}  // namespace qv::ui
