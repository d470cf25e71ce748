/*
 * Plain text and JSON rules behind the library dialog. libraryResult picks one source of images,
 * then gives every map in it an alt text and the same gallery flag; isImageLink decides whether
 * the link is that source, and altFromFileName is the last fallback for alt.
 */
#include "app/editor/tools/editor_image_library_rules.h"

#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::editor {

using core::translateText;
using nlohmann::json;

bool isImageLink(const std::string& text) {
  static const richtext::Pattern link("^https?://\\S+$");
  return link.matches(core::trimmedText(text));
}

std::string altFromFileName(const std::string& name) {
  static const richtext::Pattern extension("\\.[a-z0-9]{2,5}$", richtext::Pattern::kCaseless);
  return core::trimmedText(extension.replaceLiteral(name, ""));
}

namespace {
std::string libraryTextOf(const json& map, const char* key) {
  const auto it = map.find(key);
  return it != map.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

std::vector<json> libraryResult(const LibraryConfirm& confirm) {
  std::vector<json> list;
  bool fromChosen = false;
  if (confirm.doubleTapped) {
    list.push_back(*confirm.doubleTapped);
  } else if (isImageLink(confirm.linkText)) {
    const std::string link = core::trimmedText(confirm.linkText);
    list.push_back({{"id", "link"}, {"url", link}, {"thumb", link}, {"name", translateText("Ảnh từ link")}});
  } else {
    list = confirm.chosen;
    fromChosen = true;
  }
  const std::string alt = core::trimmedText(confirm.altText);
  const bool gallery = list.size() > 1 && confirm.gallery && fromChosen;
  for (json& map : list) {
    // A lone image takes the typed alt before anything else; among several, each keeps its own and
    // the typed text fills the gaps. When both are blank, the name "cat.jpg" gives "cat".
    std::string own = list.size() == 1 ? alt : core::trimmedText(libraryTextOf(map, "alt"));
    if (own.empty()) own = alt;
    if (own.empty()) own = altFromFileName(libraryTextOf(map, "name"));
    map["alt"] = own;
    map["gallery"] = gallery;
  }
  return list;
}

std::vector<std::string> uploadBatch(const std::vector<std::string>& paths) {
  // The clamp keeps the end iterator inside paths: 12 paths give the first 10, 3 give all 3.
  return {paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(std::min(paths.size(), kMaxUploadFiles))};
}

}  // namespace qv::editor
