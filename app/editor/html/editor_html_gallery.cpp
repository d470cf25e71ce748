/*
 * Converts a row of images between three forms: stored JSON, HTML, and the parsed or listed images
 * it is built from. Each image is kept as finished HTML text, so toHtml only joins the pieces and
 * works out the row's own attributes.
 */
#include "app/editor/html/editor_html_gallery.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/json/platform_json_parse.h"
#include "platform/richtext/richtext_dom.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::editor {

std::string RichGallery::toJsonText() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["i"] = images;
  if (!attributes.empty()) {
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    for (const auto& [name, value] : attributes) map[name] = value;
    out["a"] = std::move(map);
  }
  return out.dump();
}

// Text that is not a JSON object, or an "i" that is not an array, gives nullopt. A missing "i"
// gives a gallery without images, and an "a" that is not an object is ignored.
std::optional<RichGallery> RichGallery::parse(const std::string& text) {
  const auto parsed = parseBoundedOrderedJson(text, "rich gallery");
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  const auto textOf = [](const nlohmann::ordered_json& value) {
    // A value that is not a string is kept as its JSON text, so the number 5 becomes "5".
    return value.is_string() ? value.get<std::string>() : value.dump();
  };
  RichGallery gallery;
  if (parsed.contains("i")) {
    if (!parsed.at("i").is_array()) return std::nullopt;
    for (const auto& image : parsed.at("i")) gallery.images.push_back(textOf(image));
  }
  if (parsed.contains("a") && parsed.at("a").is_object()) {
    for (const auto& [name, value] : parsed.at("a").items()) gallery.attributes.set(name, textOf(value));
  }
  return gallery;
}

std::string RichGallery::toHtml() const {
  static const richtext::Pattern flexCount("^flex_\\d+$");
  std::vector<std::string> classes;
  std::string current;
  // The added space ends the last class name, so no extra step is needed after the loop.
  for (char c : attributes.get("class").value_or("show_flex_detail") + " ") {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
      // An old count is dropped and written anew from the images. With three images, "flex_2
      // show_flex_detail big" becomes "show_flex_detail big flex_3".
      if (!current.empty() && !flexCount.matches(current)) classes.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  // restoreImageTags recognises a row by this class, so it is put in front when the attributes
  // lack it.
  if (std::find(classes.begin(), classes.end(), "show_flex_detail") == classes.end()) {
    classes.insert(classes.begin(), "show_flex_detail");
  }
  classes.push_back("flex_" + std::to_string(images.size()));
  std::string joined;
  for (const auto& name : classes) joined += (joined.empty() ? "" : " ") + name;
  AttributeMap written = attributes;
  written.set("class", joined);
  if (!written.has("style")) written.set("style", "display: flex;");
  std::string out = "<div" + htmlAttrText(written, {}) + ">";
  for (const auto& image : images) out += image;
  return out + "</div>";
}

RichGallery galleryFromImageRow(const richtext::DomNode& row) {
  RichGallery gallery;
  // The whole child element is kept, so an image inside an anchor keeps its link. Text between the
  // children is dropped.
  for (const auto* child : row.childElements()) gallery.images.push_back(child->outerHtml());
  for (const auto& [name, value] : row.attributes()) gallery.attributes.set(name, value);
  return gallery;
}

}  // namespace qv::editor

namespace qv::editor {

RichGallery galleryFromImages(const std::vector<std::pair<std::string, std::string>>& images) {
  RichGallery gallery;
  for (const auto& [src, alt] : images) {
    // Address and alt text are escaped because they land inside quoted attributes. The style
    // repeats the values of defaultImageAttributes, so the two have to change together.
    gallery.images.push_back("<img src=\"" + escapeHtmlAttr(src) + "\" alt=\"" + escapeHtmlAttr(alt) +
                             "\" style=\"width: 800px; height: auto; padding: 10px; margin: 0 auto; display: block;\">");
  }
  return gallery;
}

}  // namespace qv::editor
