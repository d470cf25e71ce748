/*
 * Collects what image tags carry besides their src, keyed by src so that the export can find it
 * again. Tags are cut out of the HTML by pattern; imageAttributesBySrc then has parseImageTags
 * read them as HTML, while imageAltBySrc takes src and alt straight from the text and decodes
 * entities itself.
 */
#include "app/editor/html/editor_html_image.h"

#include "platform/richtext/richtext_dom.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::editor {

using richtext::Pattern;

ImageAttributes defaultImageAttributes() {
  ImageAttributes attributes;
  attributes.style = {{"width", "800px"}, {"height", "auto"}, {"padding", "10px"}, {"margin", "0 auto"},
                      {"display", "block"}};
  return attributes;
}

ImageAttributes imageAttributesOf(const AttributeMap& attributes) {
  static const Pattern digits("^\\d+$");
  ImageAttributes out;
  out.cssClass = attributes.get("class");
  out.dataSrc = attributes.get("data-src");
  out.dataSrcSmall = attributes.get("data-src-small");
  out.alt = attributes.get("alt");
  for (const auto& [name, value] : attributes) {
    // These names have a field of their own, feed the style below, or, like src, serve as the key
    // elsewhere. A height attribute is not kept.
    if (name == "src" || name == "alt" || name == "class" || name == "data-src" || name == "data-src-small" ||
        name == "style" || name == "width" || name == "height") {
      continue;
    }
    out.others.set(name, value);
  }
  out.style = parseInlineStyle(attributes.get("style").value_or(""));
  // A width attribute counts only when the style sets no width. Plain digits get a unit, so "300"
  // becomes "300px", while "50%" stays as it is.
  if (auto width = attributes.get("width"); width && !out.style.has("width")) {
    out.style.set("width", digits.matches(*width) ? *width + "px" : *width);
  }
  return out;
}

namespace {

const Pattern& imageTagPattern() {
  static const Pattern pattern("<img\\b[^>]*>", Pattern::kCaseless);
  return pattern;
}

std::string decodeEntities(std::string text) {
  text = replaceAllText(text, "&quot;", "\"");
  text = replaceAllText(text, "&#39;", "'");
  text = replaceAllText(text, "&lt;", "<");
  text = replaceAllText(text, "&gt;", ">");
  // The ampersand has to come last. "&amp;lt;" then ends as the text "&lt;"; decoded first, it
  // would go on to become "<".
  return replaceAllText(text, "&amp;", "&");
}

}  // namespace

std::map<std::string, std::string> imageAltBySrc(const std::string& html) {
  // The white space required before the name keeps data-src from being read as src. Group 1 holds
  // a double-quoted value and group 2 a single-quoted one; unquoted values do not match.
  static const Pattern src("\\ssrc\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')", Pattern::kCaseless);
  static const Pattern alt("\\salt\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')", Pattern::kCaseless);
  std::map<std::string, std::string> out;
  for (const auto& tag : imageTagPattern().findAll(html)) {
    richtext::RegexMatch srcMatch;
    richtext::RegexMatch altMatch;
    const std::string& text = tag.group(0);
    if (!src.find(text, srcMatch) || !alt.find(text, altMatch)) continue;
    const std::string srcValue = srcMatch.hasGroup(1) ? srcMatch.group(1) : srcMatch.group(2);
    const std::string altValue = trimText(altMatch.hasGroup(1) ? altMatch.group(1) : altMatch.group(2));
    if (srcValue.empty() || altValue.empty()) continue;
    out[decodeEntities(srcValue)] = trimText(decodeEntities(altValue));
  }
  return out;
}

ParsedImageTags parseImageTags(const std::vector<std::string>& tags) {
  ParsedImageTags parsed;
  std::string joined;
  for (const auto& tag : tags) joined += tag;
  auto tree = richtext::parseHtmlFragment(joined);
  std::vector<richtext::DomNode*> images = tree->descendantElements("img");
  // Equal counts are taken to mean that each tag gave one image, in order. An empty list passes
  // here too and gives no images.
  if (images.size() == tags.size()) {
    parsed.images.assign(images.begin(), images.end());
    parsed.trees.push_back(std::move(tree));
    return parsed;
  }
  // A tag that did not read as one image: each on its own.
  for (const auto& tag : tags) {
    auto single = richtext::parseHtmlFragment(tag);
    const auto found = single->descendantElements("img");
    // The nullptr holds the place of a tag without an image, so that images[i] still belongs to
    // tags[i] for the callers.
    parsed.images.push_back(found.empty() ? nullptr : found.front());
    parsed.trees.push_back(std::move(single));
  }
  return parsed;
}

std::map<std::string, ImageAttributes> imageAttributesBySrc(const std::string& html) {
  std::map<std::string, ImageAttributes> out;
  if (html.find("<img") == std::string::npos) return out;
  std::vector<std::string> tags;
  // The pattern ends a tag at the first ">", even one inside an attribute value, so a cut tag can
  // reach the parser.
  for (const auto& tag : imageTagPattern().findAll(html)) tags.push_back(tag.group(0));
  const ParsedImageTags parsed = parseImageTags(tags);
  for (const richtext::DomNode* image : parsed.images) {
    if (!image) continue;
    AttributeMap attributes;
    for (const auto& [name, value] : image->attributes()) attributes.set(name, value);
    const std::string src = attributes.get("src").value_or("");
    // The key is the src as the parser read it, the same form rebuildImageElement looks up. A
    // later image with the same src replaces the earlier record.
    if (!src.empty()) out[src] = imageAttributesOf(attributes);
  }
  return out;
}

}  // namespace qv::editor

namespace qv::editor {

void alignKeptImageStyle(ImageAttributes& kept, const std::string& align) {
  if (!kept.style.has("margin") && !kept.style.has("display") && align == "left") return;
  kept.style.set("display", "block");
  // An automatic margin takes the free space: on both sides it centres the block, on the left
  // alone it pushes it right. Any other alignment gives 0.
  kept.style.set("margin", align == "center" ? "0 auto" : align == "right" ? "0 0 0 auto" : "0");
}

}  // namespace qv::editor
