/*
 * Reduces a library file's map to a three-part key and builds local file names from it. The
 * builders differ in their prefix, which keeps a thumbnail, a preview and a full download of one
 * version apart in the same folder, and each passes the joined name through sanitizeFileName.
 * Numbering splits a name at its last dot and shortens the stem, not the number.
 */
#include "app/documents/files/documents_files_names.h"

#include <glib.h>

#include "app/core/core_utf8_cut.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

namespace {

// The longest name most file systems take.
constexpr std::size_t kMaxNameBytes = 255;

// The last extension with its dot ("" for none; a leading dot is no extension).
std::size_t extensionStart(const std::string& name) {
  // "a.tar.gz" splits into "a.tar" and ".gz", while ".profile" is all stem, so its first numbered
  // name is ".profile (1)".
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name.size() : dot;
}

// stem + suffix + extension, the stem cut so the whole fits kMaxNameBytes.
std::string fitted(const std::string& stem, const std::string& suffix, const std::string& extension) {
  std::string ext = extension;
  if (ext.size() + suffix.size() >= kMaxNameBytes) ext.clear();  // an absurd extension goes first
  // With ".pdf" and " (1)" the stem may take 255 - 4 - 4 = 247 bytes. The check above keeps this
  // unsigned subtraction from wrapping as long as the suffix is short.
  const std::size_t room = kMaxNameBytes - ext.size() - suffix.size();
  return stem.substr(0, core::utf8CutLength(stem, room)) + suffix + ext;
}

}  // namespace

LibraryFileKey libraryFileKey(const Json& file) {
  if (!file.is_object()) return {};
  auto text = [&file](const char* key) { return file.contains(key) ? jsonTextForm(file[key]) : std::string(); };
  return {text("id"), text("ver"), text("name")};
}

bool hasServerThumbnail(const Json& file) {
  if (!file.is_object() || !file.contains("thumb")) return false;
  const Json& thumb = file["thumb"];
  if (thumb.is_null() || thumb == false) return false;
  // Any value other than null, false or an empty string counts as a thumbnail, even one that is
  // not text.
  return !thumb.is_string() || !thumb.get<std::string>().empty();
}

std::string thumbnailLocalName(const LibraryFileKey& key) {
  return sanitizeFileName("dthumb_" + key.id + "_" + key.ver + ".webp");
}

std::string previewLocalName(const LibraryFileKey& key) {
  return sanitizeFileName("dimg_" + key.id + "_" + key.ver + "_" + key.name);
}

std::string downloadLocalName(const LibraryFileKey& key) {
  return sanitizeFileName("dfile_" + key.id + "_" + key.ver + "_" + key.name);
}

std::string attachedLocalName(const std::string& documentId, const std::string& index, const std::string& name) {
  // There is no version in this name, so the same document, index and name always lead to the same
  // local file.
  return sanitizeFileName("doc_" + documentId + "_" + index + "_" + name);
}

std::string numberedFileName(const std::string& name, int n) {
  // The name comes back untouched here, without the cut to 255 bytes.
  if (n <= 0) return name;
  const std::size_t dot = extensionStart(name);
  return fitted(name.substr(0, dot), " (" + std::to_string(n) + ")", name.substr(dot));
}

}  // namespace qv::documents
