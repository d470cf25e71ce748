// Glyphs of the company's AI connections, the activity page and the limits cards; the icon table
// maps them like every other.
#pragma once

namespace qv::ui::glyph {

inline constexpr char32_t aiKey = 0xF0306;         // key
inline constexpr char32_t aiPause = 0xF03E4;       // pause
inline constexpr char32_t aiResume = 0xF040A;      // play
inline constexpr char32_t aiRunDone = 0xF05E0;     // check-circle-outline
inline constexpr char32_t aiRunFailed = 0xF0028;   // alert-circle
inline constexpr char32_t aiRunWaiting = 0xF0954;  // clock-outline
inline constexpr char32_t aiTokens = 0xF04E1;      // swap-vertical
inline constexpr char32_t aiCost = 0xF01C1;        // currency-usd
inline constexpr char32_t aiTimer = 0xF051B;       // timer-outline
inline constexpr char32_t aiTips = 0xF0336;        // lightbulb-outline

}  // namespace qv::ui::glyph
