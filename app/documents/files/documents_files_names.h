// The server paths and local names of library files: what the account's "tmp" folder keeps, so
// the names decide what is fetched again (a new version) and what is reused.
#pragma once

#include <string>

#include "app/documents/common/documents_common_api.h"  // documentFilePath, sanitizeFileName
#include "platform/json/platform_json.h"

namespace qv::documents {

// The parts of a library file map that name it: "id", "ver" and "name" as text ("" when absent).
struct LibraryFileKey {
  std::string id;
  std::string ver;
  std::string name;
  bool operator==(const LibraryFileKey&) const = default;
};
LibraryFileKey libraryFileKey(const Json& file);
// Whether the server has a thumbnail of the file ("thumb" is there and not empty).
bool hasServerThumbnail(const Json& file);

// "dthumb_<id>_<ver>.webp"
std::string thumbnailLocalName(const LibraryFileKey& key);
// "dimg_<id>_<ver>_<name>"
std::string previewLocalName(const LibraryFileKey& key);
// "dfile_<id>_<ver>_<name>": the copy that is opened or saved.
std::string downloadLocalName(const LibraryFileKey& key);
// "doc_<document id>_<index>_<name>": a file attached to a document.
std::string attachedLocalName(const std::string& documentId, const std::string& index, const std::string& name);

// "name (n).ext" for n >= 1 (the name itself for 0), cut so it still fits in 255 bytes.
std::string numberedFileName(const std::string& name, int n);

}  // namespace qv::documents
