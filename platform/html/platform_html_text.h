// Small text functions over HTML shared by the views, the editor's import and export and the
// reports: blankness, plain text, empty paragraphs, colours softened for a dark background, the
// luminance of a CSS colour, inline styles and the image-alt test. They read the text with
// patterns (GRegex), never a tree, and are pure functions of their input.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv::html {

// The declarations of an inline style attribute, in the order their names first appear; a later
// declaration of the same name replaces the value in place, as the last one wins in CSS.
class InlineStyle {
 public:
  using Entries = std::vector<std::pair<std::string, std::string>>;

  // The value of a property, or nullptr when it is not set.
  const std::string* find(std::string_view name) const;
  // The value of a property, or "" when it is not set.
  std::string value(std::string_view name) const;
  void set(std::string name, std::string value);
  // True when the property was there.
  bool erase(std::string_view name);
  const Entries& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  bool operator==(const InlineStyle&) const = default;

 private:
  Entries entries_;
};

// Splits at ";"; names before the first ":" trimmed and lower-cased, values trimmed; a part
// without a name, a value or a ":" is skipped.
InlineStyle parseInlineStyle(std::string_view style);

// The plain text of HTML: line ends for breaks, paragraphs, divisions, items, headings and rows,
// a space between cells, tags removed, the six common entities decoded, at most one empty line in
// a row, trimmed.
std::string htmlToPlainText(std::string_view html);

// False when the HTML holds a picture, table, rule, frame, video, sound, figure or embedded
// object; otherwise true when its plain text is empty.
bool isBlankHtml(std::string_view html);

// Trimmed, every empty paragraph (a p without attributes holding only white space and "&nbsp;")
// made "<p><br></p>", so it keeps its line; "\r\n" becomes "\n".
std::string normaliseEmptyParagraphs(std::string_view html);

// Inline colours unreadable on a dark background dropped from every style attribute: a text
// colour darker than luminance 0.25, a background lighter than 0.8. Colours that cannot be read
// stay.
std::string softenColorsForDark(std::string_view html);

// The relative luminance (0..1) of a "#rgb" or "#rrggbb" colour, an rgb() or rgba() colour or one
// of a few named colours; nothing for any other value.
std::optional<double> cssColorLuminance(std::string_view value);

// True when an img tag has an alt attribute whose value holds something besides white space.
bool imageHasAlt(std::string_view imgTag);

}  // namespace qv::html
