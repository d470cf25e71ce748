// The glyphs of the documents section, in the icon table beside the others (ui_kit_icons.cpp);
// kept apart so the screens that do not draw them do not depend on them.
#pragma once

#include "app/ui_kit/ui_kit_icons.h"

namespace qv::ui::glyph {

// File kinds: a plain file, a video and an archive (pictures, sound and code files draw
// wallpaper, sound and richCodeBlock).
inline constexpr char32_t fileGeneric = 0xE074;
inline constexpr char32_t fileVideo = 0xE0BB;
inline constexpr char32_t fileArchive = 0xE0FB;
// The filled folder of folder cards and the signature of signed files, by the font's code point.
inline constexpr char32_t folderFilled = 0xF024B;  // folder
inline constexpr char32_t signature = 0xF0DFC;     // signature-freehand
inline constexpr char32_t folderAdd = 0xF0B9D;     // folder-plus-outline
// The document list's scopes "Được chia sẻ" and "Công khai", and the versions of a document.
inline constexpr char32_t documentShared = 0xE081;
inline constexpr char32_t documentPublic = 0xE0AE;
inline constexpr char32_t documentVersions = 0xF02DA;  // history
// The signing dialog's fields and its success mark.
inline constexpr char32_t tokenPin = 0xF030B;       // key-variant
inline constexpr char32_t signReason = 0xF1782;     // note-edit-outline
inline constexpr char32_t signPlace = 0xF034E;      // map-marker
inline constexpr char32_t findPlace = 0xF01A4;      // crosshairs-gps
inline constexpr char32_t signedMark = 0xF05E0;     // check-circle

}  // namespace qv::ui::glyph
