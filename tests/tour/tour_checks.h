// What the tour refuses to see on a screen: texts that show data raw or without a fallback, and
// popups that reach outside the main window. Pure rules, so they are tested without a display.
#pragma once

#include <optional>
#include <string>

namespace qv::tour {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Why a shown text is a defect ("raw JSON object", "null", ...), or nothing when it is fine.
std::optional<std::string> textDefect(const std::string& text);
// An English word of a short list on a Vietnamese screen ("English word \"task\""), or nothing. The
// system's own texts that borrow such a word, and product and format names, pass.
std::optional<std::string> englishWordDefect(const std::string& text);

// True when inner lies wholly inside outer. An empty inner (a popup not laid out yet) is inside.
bool inside(const Rect& inner, const Rect& outer);

// True when the two share a pixel; an empty one meets nothing.
bool meet(const Rect& a, const Rect& b);
// The part two rectangles share; empty when they share none.
Rect overlap(const Rect& a, const Rect& b);
// The smallest rectangle holding both; an empty one adds nothing.
Rect unite(const Rect& a, const Rect& b);

std::string describe(const Rect& rect);  // "WxH+X+Y"

}  // namespace qv::tour
