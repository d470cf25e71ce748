/*
 * Clears, merges and serializes what an import set aside. Merging keeps list order, because the
 * export matches repeated links and blocks by their order, and the JSON leaves out optional block
 * parts that are empty.
 */
#include "app/editor/html/editor_html_extras.h"

#include <nlohmann/json.hpp>

namespace qv::editor {

namespace {
nlohmann::ordered_json mapJson(const StyleMap& map) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [name, value] : map) out[name] = value;
  return out;
}
}  // namespace

void RichHtmlExtras::clear() {
  links.clear();
  imageLinks.clear();
  blocks.clear();
  fonts.clear();
  wrapper.reset();
}

// Link lists and blocks of other go behind the present ones, so its first entry for an href that
// already has two becomes the third. Image links and fonts hold one value per key, and there other
// wins. With withWrapper set, a missing wrapper in other also clears this one.
void RichHtmlExtras::mergeFrom(const RichHtmlExtras& other, bool withWrapper) {
  for (const auto& [href, list] : other.links) {
    auto& mine = links[href];
    mine.insert(mine.end(), list.begin(), list.end());
  }
  for (const auto& [src, attributes] : other.imageLinks) imageLinks[src] = attributes;
  for (const auto& [family, stack] : other.fonts) fonts[family] = stack;
  blocks.insert(blocks.end(), other.blocks.begin(), other.blocks.end());
  if (withWrapper) wrapper = other.wrapper;
}

// The four collections are written even when empty, the wrapper only when set. The used mark is
// left out, as it matters only during one export.
std::string RichHtmlExtras::toJsonText() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  nlohmann::ordered_json linkJson = nlohmann::ordered_json::object();
  for (const auto& [href, list] : links) {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& attributes : list) items.push_back(mapJson(attributes));
    linkJson[href] = std::move(items);
  }
  out["links"] = std::move(linkJson);
  nlohmann::ordered_json imageJson = nlohmann::ordered_json::object();
  for (const auto& [src, attributes] : imageLinks) imageJson[src] = mapJson(attributes);
  out["imageLinks"] = std::move(imageJson);
  nlohmann::ordered_json blockJson = nlohmann::ordered_json::array();
  for (const auto& block : blocks) {
    nlohmann::ordered_json item = {{"t", block.tag}, {"x", block.text}};
    if (!block.attributes.empty()) item["a"] = mapJson(block.attributes);
    if (!block.styles.empty()) item["s"] = mapJson(block.styles);
    if (block.importedTag) item["as"] = *block.importedTag;
    blockJson.push_back(std::move(item));
  }
  out["blocks"] = std::move(blockJson);
  out["fonts"] = fonts;
  if (wrapper) out["wrapper"] = *wrapper;
  // dump() throws if a string is not valid UTF-8.
  return out.dump();
}

}  // namespace qv::editor
