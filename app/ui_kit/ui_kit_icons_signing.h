// The glyphs of the signing screens, in the icon table beside the others (ui_kit_icons.cpp).
#pragma once

#include "app/ui_kit/ui_kit_icons.h"

namespace qv::ui::glyph {

inline constexpr char32_t signingCertificate = 0xE027;
inline constexpr char32_t usbToken = 0xE0ED;
inline constexpr char32_t fileUpload = 0xE083;
// The remote CA's card (the link glyph) and the token certificates' marks, by their code points.
inline constexpr char32_t remoteCa = 0xE08D;
inline constexpr char32_t chosenMark = 0xE021;
inline constexpr char32_t emptyMark = 0xE0DB;
inline constexpr char32_t account = 0xE06B;
inline constexpr char32_t draw = 0xE070;
inline constexpr char32_t addCertificate = 0xE06D;

}  // namespace qv::ui::glyph
