// Glyphs that only the AI platform's pieces draw; the icon table maps them like every other.
#pragma once

namespace qv::ui::glyph {

// A knowledge source cited by a suggestion.
inline constexpr char32_t knowledge = 0xF14F7;  // book-open-variant
// The two views of the channel list.
inline constexpr char32_t gridView = 0xF11D9;  // view-grid-outline
inline constexpr char32_t listView = 0xF148B;  // view-list-outline

// The AI & apps hub: its sections, the slots' screens and its marks.
inline constexpr char32_t aiSpark = 0xF0674;      // creation
inline constexpr char32_t aiStore = 0xF10C1;      // storefront-outline
inline constexpr char32_t aiConnected = 0xF0339;  // link-variant
inline constexpr char32_t aiAssistant = 0xF171A;  // robot-happy-outline
inline constexpr char32_t aiWrite = 0xF03ED;      // pencil-box-outline
inline constexpr char32_t aiAgent = 0xF167A;      // robot-outline
inline constexpr char32_t aiReview = 0xF0180;     // comment-check-outline
inline constexpr char32_t aiReports = 0xF16E1;    // calendar-clock-outline
inline constexpr char32_t aiActivity = 0xF0E93;   // chart-timeline-variant
inline constexpr char32_t aiBrowser = 0xF059F;    // web
inline constexpr char32_t aiTerminal = 0xF07B7;   // console-line
inline constexpr char32_t aiMachines = 0xF037A;   // monitor-multiple
inline constexpr char32_t aiShield = 0xF0CC8;     // shield-check-outline
inline constexpr char32_t aiRefresh = 0xF0450;    // refresh
inline constexpr char32_t aiOutward = 0xF03CC;    // open-in-new
inline constexpr char32_t aiChannelGuide = 0xF1172;  // message-cog-outline
inline constexpr char32_t aiRing = 0xF0766;          // circle-outline

}  // namespace qv::ui::glyph
