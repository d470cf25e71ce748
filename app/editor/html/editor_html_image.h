// What the HTML of one image carried besides its src, and an image handed to an upload.
#pragma once

#include <map>
#include <memory>
#include <vector>
#include <optional>
#include <string>

#include "app/editor/html/editor_html_style.h"

namespace qv::richtext {
class DomNode;
}

namespace qv::editor {

struct ImageAttributes {
  std::optional<std::string> cssClass;
  std::optional<std::string> dataSrc;
  std::optional<std::string> dataSrcSmall;
  std::optional<std::string> alt;
  StyleMap style;
  AttributeMap others;
  bool operator==(const ImageAttributes&) const = default;
};

// An image the user inserts: 800 px wide, centred as a block.
ImageAttributes defaultImageAttributes();

struct PastedImage {
  // Exactly one of bytes and path is set.
  std::optional<std::string> bytes;
  std::optional<std::string> path;
  std::string name;

  static PastedImage fromBytes(std::string bytes, std::string name) { return {std::move(bytes), std::nullopt, std::move(name)}; }
  static PastedImage fromFile(std::string path, std::string name) { return {std::nullopt, std::move(path), std::move(name)}; }
};

ImageAttributes imageAttributesOf(const AttributeMap& attributes);

// The kept style of an imported image follows a new alignment: a block with margins placing it,
// unless it never had either and stays at the left.
void alignKeptImageStyle(ImageAttributes& kept, const std::string& align);

// Each tag's first img read as HTML, in one parse for all of them; nullptr where a tag holds none.
// The tree that holds them lives as long as the result.
struct ParsedImageTags {
  std::vector<std::unique_ptr<richtext::DomNode>> trees;
  std::vector<const richtext::DomNode*> images;
};
ParsedImageTags parseImageTags(const std::vector<std::string>& tags);
// src to alt of every img tag with both, entities decoded; a later image wins.
std::map<std::string, std::string> imageAltBySrc(const std::string& html);
std::map<std::string, ImageAttributes> imageAttributesBySrc(const std::string& html);

}  // namespace qv::editor
