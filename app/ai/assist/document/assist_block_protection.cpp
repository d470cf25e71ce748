/*
 * Takes media blocks out of HTML before a rewrite and puts them back afterwards. The first pass
 * walks the parsed tree, picks the blocks and numbers them; only then are they replaced by
 * placeholders, with markup and labels stored under the same numbers. Restoring works on the text
 * alone, so it needs the blocks vector in exactly the order in which protection returned it.
 */
#include "app/ai/assist/document/assist_block_protection.h"

#include <map>
#include <memory>

#include "app/core/core_text_trim.h"
#include "platform/richtext/richtext_dom.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::ai {

namespace {

using richtext::DomNode;

// Compares whole class names: "wc-video-small" does not count as "wc-video".
bool hasClass(const DomNode& node, const std::string& name) {
  for (const std::string& token : node.classList()) {
    if (token == name) return true;
  }
  return false;
}

// img, figure, a.wc-video, a[data-wc-img-act], div.wc-gallery, div.wc-cta, div.show_flex_detail,
// iframe, video.
bool isCandidate(const DomNode& node) {
  const std::string& tag = node.tag();
  if (tag == "img" || tag == "figure" || tag == "iframe" || tag == "video") return true;
  if (tag == "a") return hasClass(node, "wc-video") || node.hasAttribute("data-wc-img-act");
  if (tag == "div") return hasClass(node, "wc-gallery") || hasClass(node, "wc-cta") || hasClass(node, "show_flex_detail");
  return false;
}

// The first match wins, so the order matters: a class decides before the tag, and a gallery before
// a video. The test is a substring search in the class attribute of the block finally chosen,
// which may be a link or figure around the candidate.
std::string kindOf(const DomNode& block) {
  const std::string classes = block.attributeOr("class");
  const auto has = [&](const char* text) { return classes.find(text) != std::string::npos; };
  if (has("wc-gallery") || has("show_flex_detail")) return "nhóm ảnh";
  if (has("wc-video")) return "video";
  if (has("wc-cta")) return "nút hành động";
  if (block.tag() == "iframe" || block.tag() == "video") return "video";
  return "ảnh";
}

std::string altOf(const DomNode& block) {
  if (block.isElement("img")) return block.attributeOr("alt");
  // The first picture inside speaks for the whole block, even when its alt is empty and a later
  // one has text.
  const std::vector<DomNode*> images = block.descendantElements("img");
  return images.empty() ? std::string() : images.front()->attributeOr("alt");
}

std::string placeholder(std::size_t n) { return "[[KHOI_" + std::to_string(n) + "]]"; }

}  // namespace

ProtectedHtml protectEditorBlocks(const std::string& html) {
  // The added div gives the content a single root, whose inner HTML becomes the result without the
  // div itself.
  std::unique_ptr<DomNode> fragment = richtext::parseHtmlFragment("<div>" + html + "</div>");
  ProtectedHtml result;
  const std::vector<DomNode*> top = fragment->childElements();
  if (top.empty()) return result;
  DomNode& root = *top.front();
  std::map<const DomNode*, std::size_t> numbers;
  // True when a picked block encloses the node. The markup of that block already holds the node,
  // so a picked figure with a picture in it yields one block, not two.
  const auto keptAbove = [&](const DomNode& node) {
    for (const DomNode* up = node.parent(); up && up != &root; up = up->parent()) {
      if (numbers.count(up)) return true;
    }
    return false;
  };
  std::vector<DomNode*> ordered;
  // Nothing is replaced during this walk, since the parent checks need the tree intact.
  for (DomNode* candidate : root.descendants()) {
    if (!candidate->isElement() || !isCandidate(*candidate) || keptAbove(*candidate)) continue;
    DomNode* block = candidate;
    DomNode* parent = block->parent();
    // A link without text of its own goes along with its picture, so its target survives the
    // rewrite. If the link also has words, only the picture is taken and the words stay open to
    // rewriting.
    if (parent && parent != &root && parent->isElement("a") && core::trimmedText(parent->textContent()).empty()) {
      block = parent;
    }
    parent = block->parent();
    // Looked at after the link, so a picture in a link in a figure can climb both steps.
    if (parent && parent != &root && parent->isElement("figure")) block = parent;
    // Checked again because the block may have moved up: two pictures in one textless link both
    // lead to that link, which must get a single number.
    if (numbers.count(block) || keptAbove(*block)) continue;
    const std::size_t n = numbers.size();
    const std::string alt = altOf(*block);
    result.labels.push_back("KHOI_" + std::to_string(n) + ": " + kindOf(*block) + (alt.empty() ? "" : " — " + alt));
    numbers[block] = n;
    ordered.push_back(block);
  }
  result.blocks.resize(ordered.size());
  for (DomNode* block : ordered) {
    const std::size_t n = numbers.at(block);
    // The markup is read before the node leaves the tree.
    result.blocks[n] = block->outerHtml();
    block->replaceWith(DomNode::text(placeholder(n)));
  }
  result.html = root.innerHtml();
  return result;
}

std::string restoreEditorBlocks(const std::string& html, const std::vector<std::string>& blocks) {
  // Group 1 holds the number when a paragraph contains nothing but the placeholder, group 2 when
  // it stands bare.
  static const richtext::Pattern placeholders("<p>\\s*\\[\\[KHOI_(\\d+)\\]\\]\\s*</p>|\\[\\[KHOI_(\\d+)\\]\\]");
  std::vector<bool> restored(blocks.size(), false);
  std::string out = placeholders.replace(html, [&](const richtext::RegexMatch& match) -> std::string {
    const bool paragraph = match.hasGroup(1) && !match.group(1).empty();
    const std::string& digits = paragraph ? match.group(1) : match.group(2);
    // Numbers too long to be a block's are no block's.
    const std::size_t n = digits.size() > 9 ? blocks.size() : std::stoul(digits);
    // With two blocks, [[KHOI_5]] and a second [[KHOI_0]] both vanish. Overlong numbers end here
    // too: the digit limit above keeps std::stoul from throwing on a value that does not fit.
    if (n >= blocks.size() || blocks[n].empty() || restored[n]) return "";
    restored[n] = true;
    return paragraph ? "<p>" + blocks[n] + "</p>" : blocks[n];
  });
  // Blocks A and B with the answer "<p>x</p>[[KHOI_1]]" give "<p>x</p>B<p>A</p>".
  for (std::size_t n = 0; n < blocks.size(); ++n) {
    if (!blocks[n].empty() && !restored[n]) out += "<p>" + blocks[n] + "</p>";
  }
  return out;
}

}  // namespace qv::ai
