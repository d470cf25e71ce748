// Bounding how deep HTML nests before gumbo reads it. gumbo's tree building scans its stack of
// open elements at many tags, so ten thousand nested elements take it minutes, and its tree
// and ours are walked once per level. Past the limit, start tags (and their end tags) are left
// out of the text: their content stays, as text of the element at the limit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv::html {

// How many elements may stand open inside one another; deeper content is kept as text.
inline constexpr std::size_t kMaxHtmlDepth = 200;

// html with the tags of elements opened deeper than limit removed. Elements whose end tag may be
// left out (p, li, td...) and void elements do not count: the parser closes those by itself.
// Comments, doctype and the content of raw-text elements (script, style...) pass unchanged.
std::string boundHtmlNesting(std::string_view html, std::size_t limit = kMaxHtmlDepth);

}  // namespace qv::html
