// Inline style texts as ordered maps, and attribute texts written the way stored HTML expects.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv::editor {

// CSS properties in the order they were written; a name appears once.
class StyleMap {
 public:
  StyleMap() = default;
  StyleMap(std::initializer_list<std::pair<std::string, std::string>> entries);

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  bool has(const std::string& name) const;
  std::optional<std::string> get(const std::string& name) const;
  // Replaces in place, or adds at the end.
  void set(const std::string& name, std::string value);
  void erase(const std::string& name);
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  bool operator==(const StyleMap&) const = default;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

// Attribute maps keep their order too.
using AttributeMap = StyleMap;

// The declarations of a style attribute: names trimmed and lower-cased, values trimmed, empty ones
// skipped, a later one replacing an earlier one of the same name in its place.
StyleMap parseInlineStyle(const std::string& style);
// "name: value" joined by "; ", without a final semicolon.
std::string styleMapToText(const StyleMap& style);

std::string trimText(const std::string& text);
std::string lowerText(std::string text);
// Every occurrence of from replaced by to.
std::string replaceAllText(const std::string& text, const std::string& from, const std::string& to);

// & " and < escaped; > and ' stay.
std::string escapeHtmlAttr(const std::string& value);
// Each attribute as ` name="value"`, then ` style="..."` when the style is not empty.
std::string htmlAttrText(const AttributeMap& attributes, const StyleMap& style);

}  // namespace qv::editor
