/*
 * Holds style and attribute texts as small ordered maps and writes them back as escaped HTML.
 * Parsing is left to the platform's HTML code, whose entries are copied in through StyleMap::set.
 * Because set is the only way to add an entry, names stay unique; lookups scan the list from the
 * front and compare names exactly, case included.
 */
#include "app/editor/html/editor_html_style.h"

#include "platform/html/platform_html_text.h"

#include <algorithm>
#include <cctype>

namespace qv::editor {

// Goes through set, so a repeated name keeps its first place with its last value: a:1, b:2, a:3
// gives a:3, b:2.
StyleMap::StyleMap(std::initializer_list<std::pair<std::string, std::string>> entries) {
  for (const auto& [name, value] : entries) set(name, value);
}

bool StyleMap::has(const std::string& name) const { return get(name).has_value(); }

// Returns a copy, which outlives later changes to the map.
std::optional<std::string> StyleMap::get(const std::string& name) const {
  for (const auto& [key, value] : entries_) {
    if (key == name) return value;
  }
  return std::nullopt;
}

void StyleMap::set(const std::string& name, std::string value) {
  for (auto& [key, current] : entries_) {
    if (key == name) {
      current = std::move(value);
      return;
    }
  }
  entries_.emplace_back(name, std::move(value));
}

// Keeps the order of the remaining entries; an absent name changes nothing.
void StyleMap::erase(const std::string& name) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == name; }),
                 entries_.end());
}

// Strips ASCII white space only, so a UTF-8 no-break space counts as text.
std::string trimText(const std::string& text) {
  const auto start = text.find_first_not_of(" \t\r\n\f\v");
  if (start == std::string::npos) return "";
  const auto end = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(start, end - start + 1);
}

std::string lowerText(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for the negative values that
  // UTF-8 bytes have where char is signed.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

StyleMap parseInlineStyle(const std::string& style) {
  StyleMap out;
  const qv::html::InlineStyle parsed = qv::html::parseInlineStyle(style);
  for (const auto& [name, value] : parsed.entries()) out.set(name, value);
  return out;
}

// Searches the source and not the result, so a replacement that contains from is not replaced
// again. from must not be empty, since the search position would then never move on.
std::string replaceAllText(const std::string& text, const std::string& from, const std::string& to) {
  std::string out;
  std::size_t copied = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, copied)) {
    out.append(text, copied, at - copied);
    out += to;
    copied = at + from.size();
  }
  out.append(text, copied, std::string::npos);
  return out;
}

std::string styleMapToText(const StyleMap& style) {
  std::string out;
  for (const auto& [name, value] : style) {
    if (!out.empty()) out += "; ";
    out += name + ": " + value;
  }
  return out;
}

std::string escapeHtmlAttr(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '"') {
      out += "&quot;";
    } else if (c == '<') {
      out += "&lt;";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Names are written unescaped, and style comes from its own argument. A style entry among the
// attributes would be written twice, which is why the table reader leaves it out of them.
std::string htmlAttrText(const AttributeMap& attributes, const StyleMap& style) {
  std::string out;
  for (const auto& [name, value] : attributes) out += " " + name + "=\"" + escapeHtmlAttr(value) + "\"";
  if (!style.empty()) out += " style=\"" + escapeHtmlAttr(styleMapToText(style)) + "\"";
  return out;
}

}  // namespace qv::editor
