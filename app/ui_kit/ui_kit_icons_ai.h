// Glyphs that only the AI platform's pieces draw; the icon table maps them like every other.
#pragma once

namespace qv::ui::glyph {

// A knowledge source cited by a suggestion.
inline constexpr char32_t knowledge = 0xF14F7;  // book-open-variant
// The two views of the channel list.
inline constexpr char32_t gridView = 0xF11D9;  // view-grid-outline
inline constexpr char32_t listView = 0xF148B;  // view-list-outline

}  // namespace qv::ui::glyph
