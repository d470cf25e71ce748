#include "app/documents/documents_values.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>

#include "app/core/core_translate.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

namespace {

// The file kinds' glyphs, addressed by the code points the documents screens name them by.
constexpr char32_t kFileGlyph = 0xE074;
constexpr char32_t kImageGlyph = 0xE076;
constexpr char32_t kAudioGlyph = 0xE0BA;
constexpr char32_t kVideoGlyph = 0xE0BB;
constexpr char32_t kArchiveGlyph = 0xE0FB;
constexpr char32_t kXmlGlyph = 0xE0D1;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string withDecimals(double value, int decimals, bool comma) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string out = text;
  if (comma) std::replace(out.begin(), out.end(), '.', ',');
  return out;
}

}  // namespace

std::string formatFileSize(std::int64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  if (bytes < 1'048'576) return withDecimals(bytes / 1024.0, bytes < 10'240 ? 1 : 0, false) + " KB";
  if (bytes < 1'073'741'824) return withDecimals(bytes / 1'048'576.0, 1, true) + " MB";
  return withDecimals(bytes / 1'073'741'824.0, 2, true) + " GB";
}

std::int64_t fileSizeOf(const Json& file) {
  if (!file.is_object()) return 0;
  const auto it = file.find("size");
  if (it == file.end()) return 0;
  if (it->is_number()) return static_cast<std::int64_t>(it->get<double>());
  if (it->is_string()) {
    const std::string text = it->get<std::string>();
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0' && !text.empty() ? value : 0;
  }
  return 0;
}

std::string formatServerDate(const Json& value) {
  std::string text = jsonTextForm(value);
  if (text.size() < 10) return "";
  if (text.size() == 10) text += "T00:00:00";
  if (text[10] == ' ') text[10] = 'T';
  GTimeZone* local = g_time_zone_new_local();
  GDateTime* at = g_date_time_new_from_iso8601(text.c_str(), local);
  g_time_zone_unref(local);
  if (!at) return "";
  GDateTime* shown = g_date_time_to_local(at);
  g_date_time_unref(at);
  if (!shown) return "";
  gchar* out = g_date_time_format(shown, "%d/%m/%Y");
  g_date_time_unref(shown);
  std::string result = out ? out : "";
  g_free(out);
  return result;
}

const std::vector<FileKind>& fileKindTable() {
  static const std::vector<FileKind> table{
      {"pdf", "PDF", 0xE5484D, {"pdf"}},
      {"word", "Word", 0x2563EB, {"doc", "docx", "odt", "rtf", "txt", "md"}},
      {"excel", "Excel", 0x16A34A, {"xls", "xlsx", "csv", "ods"}},
      {"slide", "Trình chiếu", 0xEA580C, {"ppt", "pptx", "odp", "key"}},
      {"image", "Hình ảnh", 0x7C3AED, {"jpg", "jpeg", "png", "gif", "webp", "svg", "heic", "bmp", "tif", "tiff"}},
      {"archive", "File nén", 0xA16207, {"zip", "rar", "7z", "gz", "tar"}},
      {"media", "Video / âm thanh", 0xDB2777, {"mp4", "mov", "avi", "mkv", "mp3", "wav", "m4a"}},
      {"xml", "XML", 0x0F766E, {"xml", "json", "html"}},
      {"design", "Thiết kế", 0x4F46E5, {"dwg", "psd", "ai", "cdr", "fig"}},
  };
  return table;
}

std::string fileKindLabel(const FileKind& kind) {
  if (kind.key == "pdf" || kind.key == "word" || kind.key == "excel" || kind.key == "xml") return kind.label;
  return core::translateText(kind.label);
}

FileKindLook fileKindOf(const std::string& extension) {
  const std::string ext = lower(extension);
  for (const FileKind& kind : fileKindTable()) {
    if (std::find(kind.extensions.begin(), kind.extensions.end(), ext) == kind.extensions.end()) continue;
    char32_t glyph = kFileGlyph;
    if (kind.key == "image") glyph = kImageGlyph;
    if (kind.key == "media") glyph = (ext == "mp3" || ext == "wav" || ext == "m4a") ? kAudioGlyph : kVideoGlyph;
    if (kind.key == "archive") glyph = kArchiveGlyph;
    if (kind.key == "xml") glyph = kXmlGlyph;
    return {glyph, kind.rgb};
  }
  return {kFileGlyph, kNoKindRgb};
}

const std::vector<FolderColour>& folderColours() {
  static const std::vector<FolderColour> colours{{"amber", 0xF5B82E}, {"blue", 0x3B82F6}, {"green", 0x34C77B},
                                                 {"violet", 0x8B5CF6}, {"rose", 0xF26D85}, {"slate", 0x64748B}};
  return colours;
}

std::uint32_t folderColor(const Json& key) {
  const std::string text = jsonTextForm(key);
  for (const FolderColour& colour : folderColours()) {
    if (text == colour.key) return colour.rgb;
  }
  return folderColours().front().rgb;
}

bool isImageFile(const Json& file) {
  if (!file.is_object()) return false;
  std::string ext = lower(jsonTextForm(file.value("ext", Json())));
  ext.erase(std::remove(ext.begin(), ext.end(), '.'), ext.end());
  static const std::vector<std::string> images{"jpg", "jpeg", "png", "gif", "webp", "bmp", "heic", "svg"};
  return std::find(images.begin(), images.end(), ext) != images.end();
}

std::string textOf(const Json& map, const char* key) {
  return map.is_object() ? jsonTextForm(map.value(key, Json())) : std::string();
}

bool isTrue(const Json& map, const char* key) {
  if (!map.is_object()) return false;
  const auto it = map.find(key);
  return it != map.end() && it->is_boolean() && it->get<bool>();
}

std::string trimmedText(const std::string& text) {
  gchar* copy = g_strdup(text.c_str());
  g_strstrip(copy);
  std::string out = copy;
  g_free(copy);
  return out;
}

}  // namespace qv::documents
