// The documents library's readings without widgets: file sizes and dates as shown, the file
// kinds with their glyphs and colours, the folder colours, and which files are pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::documents {

// "512 B", "1.5 KB", "10 KB", "1,0 MB", "1,00 GB" (1 KB = 1024 bytes; one decimal below 10 KB,
// none above; megabytes and gigabytes with a decimal comma).
std::string formatFileSize(std::int64_t bytes);
// A file map's "size" read loosely (missing or not a number: 0).
std::int64_t fileSizeOf(const Json& file);
// "dd/MM/yyyy" in local time of a server date-time (a space may stand for "T"; without a zone it
// is local time); empty when missing or unreadable.
std::string formatServerDate(const Json& value);

// One row of the kind table: the key the "type" filter sends, its label (shown untranslated for
// PDF, Word, Excel and XML), its colour and extensions.
struct FileKind {
  std::string key;
  std::string label;
  std::uint32_t rgb = 0;
  std::vector<std::string> extensions;
};
const std::vector<FileKind>& fileKindTable();
// The label as drawn: translated, but for the four that read the same in every language.
std::string fileKindLabel(const FileKind& kind);

// The glyph and colour of a file by its extension, lower-cased as given (a leading dot is not
// removed, so ".pdf" has no kind): the kind's glyph and colour, else the plain file glyph in slate.
struct FileKindLook {
  char32_t glyph = 0;
  std::uint32_t rgb = 0;
  bool operator==(const FileKindLook&) const = default;
};
inline constexpr std::uint32_t kNoKindRgb = 0x64748B;
FileKindLook fileKindOf(const std::string& extension);

// The six folder colours in the dialog's order, and a colour key's colour (anything else amber).
struct FolderColour {
  const char* key;
  std::uint32_t rgb;
};
const std::vector<FolderColour>& folderColours();
std::uint32_t folderColor(const Json& key);

// Whether the file's "ext", lower-cased with every "." removed, is a picture the viewer shows.
bool isImageFile(const Json& file);

// text without the white space around it.
std::string trimmedText(const std::string& text);

// The value under key in its text form ("" when missing or when map is no map).
std::string textOf(const Json& map, const char* key);
// Only the JSON value true counts.
bool isTrue(const Json& map, const char* key);

}  // namespace qv::documents
