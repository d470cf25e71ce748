/*
 * Brings converted HTML back to its stored form in two stages, both driven by
 * postProcessExportHtml: edits on the parsed tree first, then replacements on its serialized text.
 * The tree steps share one root, and restoreLinks comes before restoreImageLinks so that anchors
 * made for images do not go through the link rules. Raw blocks and the wrapper go in last, so no
 * earlier step alters them. Kept data is looked up by href, src, font name, or a block's tag and
 * text.
 */
#include <algorithm>
#include <set>

#include "app/editor/html/editor_html_export.h"
#include "app/editor/html/editor_html_import.h"
#include "app/editor/html/editor_html_import_dom.h"
#include "platform/richtext/richtext_dom.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::editor {

using richtext::DomNode;
using richtext::Pattern;

namespace {

bool isHeadingTag(const std::string& tag) { return import_dom::isHeading(tag); }

// Step 2: top-level blockquotes, alone or in a run, become one blockquote of paragraphs.
void groupBlockquotes(DomNode& root, import_dom::Graveyard& graveyard) {
  std::vector<DomNode*> quotes;
  for (DomNode* child : root.childElements()) {
    if (child->tag() == "blockquote") quotes.push_back(child);
  }
  for (DomNode* first : quotes) {
    // The list was filled before any merging, so it still names quotes taken out with an earlier
    // group. They have no parent left and are skipped; their nodes must outlive this loop for the
    // test to be valid.
    if (!first->parent()) continue;
    std::vector<DomNode*> group{first};
    for (DomNode* next = first->nextSibling(); next;) {
      if (next->isText() && import_dom::isBlankNode(*next)) {
        next = next->nextSibling();
        continue;
      }
      // An empty first quote takes in no follower and is wrapped alone. Otherwise the run ends at
      // the first element that is not a blockquote or at text that is not blank.
      if (!next->isElement("blockquote") || first->childCount() == 0) break;
      // Only blank text may stand between the group's last element and the next.
      bool onlyBlank = true;
      for (DomNode* between = group.back()->nextSibling(); between && between != next; between = between->nextSibling()) {
        onlyBlank = onlyBlank && between->isText() && import_dom::isBlankNode(*between);
      }
      if (!onlyBlank) break;
      group.push_back(next);
      next = next->nextSibling();
    }
    auto merged = DomNode::element("blockquote");
    // Each quote becomes one paragraph: neighbours A and B end as one blockquote holding
    // paragraphs A and B. Only the style moves from a quote to its paragraph.
    for (DomNode* quote : group) {
      richtext::DomAttributes attributes;
      if (auto style = quote->attribute("style")) attributes.emplace_back("style", *style);
      DomNode* paragraph = merged->append(DomNode::element("p", std::move(attributes)));
      quote->moveChildrenTo(*paragraph);
    }
    graveyard.replace(*first, std::move(merged));
    // The merged element already took the place of group[0], so removal starts at 1.
    for (std::size_t i = 1; i < group.size(); ++i) graveyard.remove(*group[i]);
  }
}

// Step 3.
void restoreLinks(DomNode& root, const RichHtmlExtras& extras) {
  static const Pattern web("^https?://", Pattern::kCaseless);
  std::map<std::string, std::size_t> seen;
  for (DomNode* link : root.descendantElements("a")) {
    if (!link->hasAttribute("href")) continue;
    const std::string href = link->attributeOr("href");
    // Both are dropped first, so a link ends up with them only through its kept attributes or the
    // web address rule below.
    link->removeAttribute("target");
    link->removeAttribute("rel");
    auto kept = extras.links.find(href);
    // An empty list counts as no entry, which also keeps size() - 1 below from wrapping around.
    if (kept == extras.links.end() || kept->second.empty()) {
      if (web.matches(href)) link->setAttribute("target", "_blank");
      continue;
    }
    // Links with the same href take the kept entries in document order, and the last entry serves
    // all further ones. With two entries, the third such link has n = 2 and gets min(2, 1) = 1,
    // the second entry.
    const std::size_t n = seen[href]++;
    const AttributeMap& attributes = kept->second[std::min(n, kept->second.size() - 1)];
    for (const auto& [name, value] : attributes) link->setAttribute(name, value);
  }
}

// Step 4.
void restoreImageLinks(DomNode& root, const RichHtmlExtras& extras, import_dom::Graveyard& graveyard) {
  if (extras.imageLinks.empty()) return;
  for (DomNode* image : root.descendantElements("img")) {
    auto kept = extras.imageLinks.find(image->attributeOr("src"));
    DomNode* parent = image->parent();
    // An image directly inside an anchor keeps that anchor and gets no second one.
    if (kept == extras.imageLinks.end() || !parent || !parent->isElement() || parent->tag() == "a") continue;
    richtext::DomAttributes attributes;
    for (const auto& [name, value] : kept->second) attributes.emplace_back(name, value);
    // The index is read before the insert, because the new anchor takes that place and pushes the
    // image one further. With text at 0 and the image at 1, the anchor lands at 1 and the image
    // then moves from 2 into it.
    const std::size_t index = image->indexInParent();
    auto link = DomNode::element("a", std::move(attributes));
    DomNode* placed = parent->insert(index, std::move(link));
    placed->append(image->detach());
  }
  (void)graveyard;
}

// Step 5.
void restoreFontStacks(DomNode& root, const RichHtmlExtras& extras) {
  static const Pattern family("font-family:\\s*([^;]+)");
  static const std::map<std::string, std::string> stacks = {{"arial", "Arial,Helvetica,sans-serif"},
                                                            {"roboto", "Roboto,sans-serif"},
                                                            {"times new roman", "Times New Roman,Times,serif"},
                                                            {"courier new", "Courier New,Courier,monospace"}};
  for (DomNode* element : root.descendants()) {
    if (!element->isElement()) continue;
    const auto style = element->attribute("style");
    if (!style || style->find("font-family") == std::string::npos) continue;
    // The whole value up to the next semicolon is the lookup key, trimmed and in lower case. A
    // kept stack wins over the built-in one, so "font-family: Arial" becomes
    // "font-family:Arial,Helvetica,sans-serif" only when nothing is kept for "arial". An unknown
    // name stays, without the space after the colon.
    element->setAttribute("style", family.replace(*style, [&](const richtext::RegexMatch& match) {
      const std::string name = trimText(match.group(1));
      const std::string key = lowerText(name);
      if (auto kept = extras.fonts.find(key); kept != extras.fonts.end()) return "font-family:" + kept->second;
      if (auto known = stacks.find(key); known != stacks.end()) return "font-family:" + known->second;
      return "font-family:" + name;
    }));
  }
}

// Step 7.
void plainSpacesInPre(DomNode& root) {
  for (DomNode* pre : root.descendantElements("pre")) {
    // Text directly inside the pre is changed; text nested in further elements keeps its
    // characters.
    for (const auto& child : pre->children()) {
      if (!child->isText()) continue;
      std::string text;
      const std::string& data = child->data();
      for (std::size_t i = 0; i < data.size(); ++i) {
        // A no-break space is the two bytes C2 A0 in UTF-8, so both are consumed for one plain
        // space. A C2 followed by anything else belongs to another character and is copied.
        if (data[i] == '\xC2' && i + 1 < data.size() && data[i + 1] == '\xA0') {
          text.push_back(' ');
          ++i;
        } else {
          text.push_back(data[i]);
        }
      }
      child->setData(std::move(text));
    }
  }
}

// Gives one element the attributes and styles of its kept block and marks both as taken, so
// neither is matched again. For attributes the kept value wins: kept class "a" against the
// element's class "b" gives "a", while an id found only on the element survives.
void applyKeptBlock(DomNode& element, RichKeptBlock& block, import_dom::Graveyard& graveyard,
                    std::set<DomNode*>& usedElements) {
  block.used = true;
  // The element is recorded as passed in, even if it is replaced below, because later passes test
  // the same candidate pointers.
  usedElements.insert(&element);
  // The kept attributes stand first, in their order, so a block comes back as it was written.
  richtext::DomAttributes own = element.attributes();
  element.clearAttributes();
  for (const auto& [name, value] : block.attributes) element.setAttribute(name, value);
  for (const auto& [name, value] : own) {
    if (!block.attributes.has(name)) element.setAttribute(name, value);
  }
  if (!block.styles.empty()) {
    StyleMap style = parseInlineStyle(element.attributeOr("style"));
    for (const auto& [name, value] : block.styles) {
      // For styles the element's present value wins and kept ones only fill gaps. With color red
      // on the element and color blue plus margin 0 kept, color stays red and margin 0 is added.
      if (!style.has(name)) style.set(name, value);
    }
    element.setAttribute("style", styleMapToText(style));
  }
  // A tag cannot be changed in place, so a new element takes over attributes and children. A
  // paragraph whose importedTag is "div" comes back as a div.
  if (block.importedTag && *block.importedTag != element.tag()) {
    auto renamed = DomNode::element(*block.importedTag, element.attributes());
    element.moveChildrenTo(*renamed);
    graveyard.replace(element, std::move(renamed));
  }
}

}  // namespace

// Matches top-level elements to kept blocks in three passes, from strict to loose: same tag and
// text in document order, same tag and text anywhere, then same position among headings or lists.
// An element or block used by one pass is out of reach for the next.
void restoreKeptBlockAttrs(DomNode& root, std::vector<RichKeptBlock>& blocks) {
  import_dom::Graveyard graveyard;
  std::vector<DomNode*> candidates;
  for (DomNode* child : root.childElements()) {
    const std::string& tag = child->tag();
    if (tag == "p" || tag == "ul" || tag == "ol" || isHeadingTag(tag)) candidates.push_back(child);
  }
  std::vector<std::string> texts;
  // Texts are taken once before anything changes, since applyKeptBlock can move an element's
  // children into a replacement.
  for (DomNode* candidate : candidates) texts.push_back(import_dom::comparableText(*candidate));
  std::set<DomNode*> used;
  // Blocks by tag and text, in list order, so each pass finds its block without a scan.
  std::map<std::string, std::vector<std::size_t>> byKey;
  // Indices are pushed in rising order, which the binary search in firstUnused depends on. The
  // newline separates tag from text in the key.
  for (std::size_t b = 0; b < blocks.size(); ++b) byKey[blocks[b].tag + '\n' + blocks[b].text].push_back(b);
  // Returns the first free block with this key at index from or later, or nullptr. The pointer
  // aims into blocks, so the vector must not grow while the passes run.
  const auto firstUnused = [&](const std::string& key, std::size_t from) -> RichKeptBlock* {
    auto found = byKey.find(key);
    if (found == byKey.end()) return nullptr;
    const auto& indices = found->second;
    for (auto it = std::lower_bound(indices.begin(), indices.end(), from); it != indices.end(); ++it) {
      if (!blocks[*it].used) return &blocks[*it];
    }
    return nullptr;
  };
  std::size_t cursor = 0;
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    if (texts[c].empty()) continue;
    if (RichKeptBlock* block = firstUnused(candidates[c]->tag() + '\n' + texts[c], cursor)) {
      // Moving past the match keeps repeated texts in step. With blocks A, B, A and elements B, A,
      // the first element takes block 1, the cursor becomes 2, and the second takes block 2 rather
      // than block 0.
      cursor = static_cast<std::size_t>(block - blocks.data()) + 1;
      applyKeptBlock(*candidates[c], *block, graveyard, used);
    }
  }
  // Searching from 0 catches elements that were moved ahead of their old neighbours, which the
  // rising cursor had already passed.
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    if (texts[c].empty() || used.count(candidates[c])) continue;
    if (RichKeptBlock* block = firstUnused(candidates[c]->tag() + '\n' + texts[c], 0)) {
      applyKeptBlock(*candidates[c], *block, graveyard, used);
    }
  }
  // By position, when a group has as many blocks as elements.
  for (bool headings : {true, false}) {
    const auto inGroup = [&](const std::string& tag) { return headings ? isHeadingTag(tag) : (tag == "ul" || tag == "ol"); };
    std::vector<DomNode*> groupElements;
    std::vector<RichKeptBlock*> groupBlocks;
    for (DomNode* candidate : candidates) {
      if (inGroup(candidate->tag())) groupElements.push_back(candidate);
    }
    for (auto& block : blocks) {
      if (inGroup(block.tag)) groupBlocks.push_back(&block);
    }
    // Used members stay in both lists, so that equal counts mean equal positions. With three
    // headings on each side and only the second reworded, the second still meets its own block.
    if (groupElements.size() != groupBlocks.size()) continue;
    for (std::size_t i = 0; i < groupElements.size(); ++i) {
      if (used.count(groupElements[i]) || groupBlocks[i]->used) continue;
      // Position alone is not enough: an h2 that became an h3 does not take the h2's attributes.
      if (groupElements[i]->tag() != groupBlocks[i]->tag) continue;
      applyKeptBlock(*groupElements[i], *groupBlocks[i], graveyard, used);
    }
  }
}

namespace {

// Writes an image tag anew from the converted one and what was kept for its src. The tag is
// returned unchanged if it did not parse, has no src, or has neither a record nor a non-empty alt
// text. When it is rebuilt, attributes of the converted tag other than src and the size in its
// style are not carried over.
std::string rebuildImageElement(const std::string& tag, const DomNode* parsed,
                                const std::map<std::string, std::string>& altBySrc,
                                const std::map<std::string, ImageAttributes>& imageAttributes) {
  if (!parsed) return tag;
  const DomNode& image = *parsed;
  const auto src = image.attribute("src");
  if (!src) return tag;
  auto record = imageAttributes.find(*src);
  auto alt = altBySrc.find(*src);
  const bool hasAlt = alt != altBySrc.end() && !alt->second.empty();
  if (record == imageAttributes.end() && !hasAlt) return tag;
  const ImageAttributes* kept = record == imageAttributes.end() ? nullptr : &record->second;
  const StyleMap current = parseInlineStyle(image.attributeOr("style"));
  // An image with only an alt text has no kept style and gets max-width 100% instead.
  const StyleMap base = kept ? kept->style : StyleMap{{"max-width", "100%"}};
  StyleMap style;
  if (auto width = current.get("width")) style.set("width", *width);
  // Size comes from the converted tag, not from the record. Current width 400px with no height,
  // against a kept width of 800px and padding 10px, gives width 400px, height auto and padding
  // 10px. A kept height without a current one also becomes auto.
  if (auto height = current.get("height"); height && *height != "auto") {
    style.set("height", *height);
  } else if (style.has("width") || base.has("height")) {
    style.set("height", "auto");
  }
  for (const auto& [name, value] : base) {
    if (name != "width" && name != "height") style.set(name, value);
  }
  std::string out = "<img";
  const auto write = [&](const std::string& name, const std::optional<std::string>& value) {
    if (value) out += " " + name + "=\"" + escapeHtmlAttr(*value) + "\"";
  };
  write("class", kept ? kept->cssClass : std::nullopt);
  write("src", *src);
  write("data-src", kept ? kept->dataSrc : std::nullopt);
  write("data-src-small", kept ? kept->dataSrcSmall : std::nullopt);
  if (kept) {
    for (const auto& [name, value] : kept->others) write(name, value);
  }
  // The alt attribute is written even when empty. The text from altBySrc comes first, then the
  // kept one.
  write("alt", hasAlt ? alt->second : (kept && kept->alt ? *kept->alt : std::string()));
  if (!style.empty()) write("style", styleMapToText(style) + ";");
  return out + ">";
}

}  // namespace

std::string rebuildImageTag(const std::string& tag, const std::map<std::string, std::string>& altBySrc,
                            const std::map<std::string, ImageAttributes>& imageAttributes) {
  // The parsed result owns the tree the image pointer leads into, so it has to live until the tag
  // is rebuilt. There is one entry per tag given, so front() exists.
  const ParsedImageTags parsed = parseImageTags({tag});
  return rebuildImageElement(tag, parsed.images.front(), altBySrc, imageAttributes);
}

std::string restoreImageTags(const std::string& html, const std::map<std::string, std::string>& altBySrc,
                             const std::map<std::string, ImageAttributes>& imageAttributes) {
  // Gallery rows are matched up to their first closing div and copied through untouched, as their
  // image tags are already complete.
  static const Pattern imageRow("<div class=\"[^\"]*show_flex_detail[^\"]*\"[^>]*>[\\s\\S]*?</div>");
  static const Pattern imageTag("<img\\b[^>]*>", Pattern::kCaseless);
  if (html.find("<img") == std::string::npos) return html;
  const auto rows = imageRow.findAll(html);
  // Rebuilds the images of one stretch of text. All tags are parsed together, and parsed.images[i]
  // belongs to matches[i], so the text between matches can be copied around each new tag.
  const auto rebuild = [&](const std::string& text) {
    const auto matches = imageTag.findAll(text);
    if (matches.empty()) return text;
    std::vector<std::string> tags;
    for (const auto& match : matches) tags.push_back(match.group(0));
    const ParsedImageTags parsed = parseImageTags(tags);
    std::string out;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < matches.size(); ++i) {
      out.append(text, copied, matches[i].start - copied);
      out += rebuildImageElement(tags[i], parsed.images[i], altBySrc, imageAttributes);
      copied = matches[i].end;
    }
    return out.append(text, copied, std::string::npos);
  };
  if (rows.empty()) return rebuild(html);
  std::string out;
  std::size_t copied = 0;
  for (const auto& row : rows) {
    out += rebuild(html.substr(copied, row.start - copied));
    out += row.group(0);
    copied = row.end;
  }
  return out + rebuild(html.substr(copied));
}

std::string postProcessExportHtml(const std::string& html, const RichHtmlExtras& extras,
                                  const std::vector<std::string>& rawBlocks,
                                  const std::map<std::string, std::string>& altBySrc,
                                  const std::map<std::string, ImageAttributes>& imageAttributes) {
  static const Pattern rawMarker("<x-re i=\"(\\d+)\"></x-re>");
  static const Pattern wrapperTag("^<([a-z0-9]+)");
  // The added div gives the fragment one root, whose children are the document's top-level blocks.
  // The fragment owns every node the steps below touch.
  const auto fragment = richtext::parseHtmlFragment("<div>" + html + "</div>");
  const auto elements = fragment->childElements();
  if (elements.empty()) return html;
  DomNode& root = *elements.front();
  import_dom::Graveyard graveyard;
  groupBlockquotes(root, graveyard);
  restoreLinks(root, extras);
  restoreImageLinks(root, extras, graveyard);
  restoreFontStacks(root, extras);
  if (!extras.blocks.empty()) {
    // The extras are const and the used marks change during matching, so a copy with cleared marks
    // is worked on. Each export then starts with all blocks free.
    std::vector<RichKeptBlock> blocks = extras.blocks;
    for (auto& block : blocks) block.used = false;
    restoreKeptBlockAttrs(root, blocks);
  }
  plainSpacesInPre(root);
  std::string text = domToHtml(root);
  // U+2028, the line separator, becomes a line break, and the zero-width space U+200B is removed.
  text = replaceAllText(text, "\xE2\x80\xA8", "<br>");
  text = replaceAllText(text, "\xE2\x80\x8B", "");
  text = restoreImageTags(text, altBySrc, imageAttributes);
  if (!rawBlocks.empty()) {
    text = rawMarker.replace(text, [&](const richtext::RegexMatch& match) {
      // At most nine digits are read, so the largest index is 999999999 and std::stoul cannot
      // overflow. A marker whose index has no raw block is replaced by nothing.
      const std::size_t index = std::stoul(match.group(1).substr(0, 9));
      return index < rawBlocks.size() ? rawBlocks[index] : std::string();
    });
  }
  if (extras.wrapper && !text.empty()) {
    richtext::RegexMatch match;
    // The wrapper holds only the opening tag, so the closing name is read from it: a wrapper
    // starting with "<section" is closed by "</section>". If no name is found, div is used. An
    // empty document gets no wrapper.
    const std::string name = wrapperTag.find(*extras.wrapper, match) ? match.group(1) : "div";
    return *extras.wrapper + text + "</" + name + ">";
  }
  return text;
}

}  // namespace qv::editor
