/*
 * Exports a Delta document as HTML. opsToHtml first copies the inserts into a prepared Delta,
 * marking custom embeds as blocks, and then runs the converter, which calls back for inline styles
 * and for embeds. Custom embeds leave markers in the converted text while their HTML gathers in
 * rawBlocks; both go to postProcessExportHtml together with the image data. The conversion must
 * therefore finish before the post-processing starts.
 */
#include "app/editor/html/editor_html_export.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/html/platform_html_text.h"
#include "platform/richtext/richtext_html_convert.h"
#include "platform/richtext/richtext_regex.h"

namespace qv::editor {

using richtext::Delta;
using richtext::Op;
using richtext::Pattern;

namespace {

// Set on custom embeds and named to the converter as its block attribute; both uses must keep the
// same key.
const char* const kRenderAsBlock = "renderAsBlock";

// Strings come out without JSON quotes, other values as their JSON text: true becomes "true".
std::string textOf(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

std::optional<double> positiveNumber(const nlohmann::json& value) {
  double number = 0;
  if (value.is_number()) {
    number = value.get<double>();
  } else if (value.is_string()) {
    const std::string text = trimText(value.get<std::string>());
    char* end = nullptr;
    number = std::strtod(text.c_str(), &end);
    // The number must fill the whole trimmed text: " 18 " gives 18, "18pt" gives nothing.
    if (text.empty() || *end != '\0') return std::nullopt;
  } else {
    return std::nullopt;
  }
  // Written as a negated comparison so that NaN is refused along with zero and negatives.
  if (!(number > 0) || !std::isfinite(number)) return std::nullopt;
  return number;
}

std::string shortestNumber(double value) {
  char buffer[64];
  // Drops trailing zeros: 18.0 prints as 18 and 14.5 stays 14.5.
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

// A null attribute counts as absent. The pointer refers into the op and is valid only while the op
// lives unchanged.
const nlohmann::json* attribute(const Op& op, const char* name) {
  auto it = op.attributes.find(name);
  return it == op.attributes.end() || it->second.is_null() ? nullptr : &it->second;
}

std::optional<std::string> embedStyleValue(const Op& op, const std::string& name) {
  // The name must follow the start or a semicolon, so "max-width: 100%; width: 50%" yields 50% and
  // not 100%.
  static const Pattern widthPattern("(?:^|;)\\s*width\\s*:\\s*([^;]+)");
  static const Pattern heightPattern("(?:^|;)\\s*height\\s*:\\s*([^;]+)");
  const Pattern& pattern = name == "width" ? widthPattern : heightPattern;
  std::string value;
  richtext::RegexMatch match;
  if (const auto* style = attribute(op, "style"); style && pattern.find(textOf(*style), match)) value = match.group(1);
  // The style's width wins over the width attribute; height has no such fallback.
  if (value.empty() && name == "width") {
    if (const auto* width = attribute(op, "width")) value = textOf(*width);
  }
  value = trimText(value);
  if (value.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::string exportInlineStyles(const Op& op) {
  std::vector<std::string> declarations;
  if (op.isEmbedInsert() && op.embed->type == "image") {
    declarations.push_back("max-width: 100%");
    if (auto width = embedStyleValue(op, "width")) declarations.push_back("width: " + *width);
    const auto height = embedStyleValue(op, "height");
    // An image without a height in its style gets auto, which keeps its proportions when max-width
    // narrows it.
    declarations.push_back("height: " + height.value_or("auto"));
  }
  if (const auto* color = attribute(op, "color")) declarations.push_back("color:" + textOf(*color));
  if (const auto* background = attribute(op, "background")) declarations.push_back("background-color:" + textOf(*background));
  if (const auto* indent = attribute(op, "indent")) {
    if (auto level = positiveNumber(*indent)) {
      const auto* direction = attribute(op, "direction");
      const bool rtl = direction && textOf(*direction) == "rtl";
      // One indent level is 40 px, on the side where the text starts: level 2 gives
      // margin-left:80px, or margin-right:80px in right-to-left text.
      declarations.push_back(std::string("margin-") + (rtl ? "right" : "left") + ":" +
                             std::to_string(std::lround(*level * 40)) + "px");
    }
  }
  if (const auto* align = attribute(op, "align")) declarations.push_back("text-align:" + textOf(*align));
  if (const auto* direction = attribute(op, "direction"); direction && textOf(*direction) == "rtl") {
    // The inherit is added only when no align was written above, since a later text-align would
    // override it.
    declarations.push_back(attribute(op, "align") ? "direction:rtl" : "direction:rtl; text-align:inherit");
  }
  if (const auto* font = attribute(op, "font")) {
    const std::string name = textOf(*font);
    if (name == "serif") {
      declarations.push_back("font-family: Georgia, Times New Roman, serif");
    } else if (name == "monospace") {
      declarations.push_back("font-family: Monaco, Courier New, monospace");
    } else {
      declarations.push_back("font-family:" + name);
    }
  }
  if (const auto* size = attribute(op, "size")) {
    const std::string name = textOf(*size);
    if (name == "small") {
      declarations.push_back("font-size: 0.75em");
    } else if (name == "large") {
      declarations.push_back("font-size: 1.5em");
    } else if (name == "huge") {
      // Other sizes count as pixels if they are positive numbers, so "18" gives 18px; the rest
      // write no declaration.
      declarations.push_back("font-size: 2.5em");
    } else if (auto pixels = positiveNumber(*size)) {
      declarations.push_back("font-size: " + shortestNumber(*pixels) + "px");
    }
  }
  if (const auto* list = attribute(op, "list")) {
    const std::string kind = textOf(*list);
    // The doubled backslash puts a single one into the output, where it starts a CSS character
    // escape.
    if (kind == "checked") declarations.push_back("list-style-type:'\\2611';padding-left: 0.5em;");
    if (kind == "unchecked") declarations.push_back("list-style-type:'\\2610';padding-left: 0.5em;");
  }
  std::string out;
  for (const auto& declaration : declarations) out += (out.empty() ? "" : ";") + declaration;
  return out;
}

std::string opsToHtml(const Delta& ops, const EmbedRenderer& embedRenderer,
                      const std::map<std::string, std::string>& altBySrc,
                      const std::map<std::string, ImageAttributes>& imageAttributes, const RichHtmlExtras& extras) {
  if (ops.empty()) return "";
  Delta prepared;
  bool afterBlock = false;
  for (const Op& op : ops.ops()) {
    if (!op.isInsert()) continue;
    if (op.isEmbedInsert() && isRichCustomEmbed(op.embed->type)) {
      // Works on a copy because the incoming Delta is read-only.
      Op block = op;
      block.attributes[kRenderAsBlock] = true;
      prepared.push(std::move(block));
      afterBlock = true;
      continue;
    }
    // The embed is already a block, so the first newline after it is dropped and only that one:
    // "\nText" leaves "Text", "\n\nText" leaves "\nText". The flag is then cleared, so later
    // newlines are kept.
    if (afterBlock && op.isTextInsert() && op.text.front() == '\n') {
      if (op.text.size() > 1) prepared.push(Op::insertText(op.text.substr(1), op.attributes));
      afterBlock = false;
      continue;
    }
    prepared.push(op);
    afterBlock = false;
  }
  std::vector<std::string> rawBlocks;
  richtext::DeltaToHtmlOptions options;
  options.paragraphTag = "p";
  options.blockEmbedAttribute = kRenderAsBlock;
  options.styleOf = [](const Op& op) { return exportInlineStyles(op); };
  // Captures rawBlocks by reference: each custom embed rendered during the conversion adds its
  // HTML there, and its marker carries the matching index.
  options.renderEmbed = [&](const Op& op) {
    return renderCustomEmbed(op.embed->type, op.embed->data, embedRenderer, rawBlocks);
  };
  const std::string converted = richtext::deltaToHtml(prepared, options);
  const std::string html = postProcessExportHtml(converted, extras, rawBlocks, altBySrc, imageAttributes);
  // A custom block is never blank: a lone svg or form block must not be lost.
  if (rawBlocks.empty() && qv::html::isBlankHtml(html)) return "";
  return html;
}

}  // namespace qv::editor
