// A row of images: the complete tag of each image and the row's attributes, stored as JSON.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/editor/html/editor_html_style.h"

namespace qv::richtext {
class DomNode;
}

namespace qv::editor {

struct RichGallery {
  std::vector<std::string> images;
  AttributeMap attributes;

  // {"i": [...], "a": {...}}, "a" only when there are attributes.
  std::string toJsonText() const;
  static std::optional<RichGallery> parse(const std::string& text);
  // A div of class show_flex_detail and flex_<count> around the image tags.
  std::string toHtml() const;
};

RichGallery galleryFromImageRow(const richtext::DomNode& row);

// One img tag per (address, alt), sized as an inserted image, without row attributes.
RichGallery galleryFromImages(const std::vector<std::pair<std::string, std::string>>& images);

}  // namespace qv::editor
