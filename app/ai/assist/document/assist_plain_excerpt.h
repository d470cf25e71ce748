// The short plain text of an article used as its SEO description and in previews.
#pragma once

#include <string>

namespace qv::ai {

inline constexpr std::size_t kExcerptChars = 158;

// The article's text without a first line that repeats the title, preferring its long lines, in
// at most 158 characters; a longer text is cut at a space after the 100th character when there is
// one and ends with "…".
std::string plainExcerpt(const std::string& html, const std::string& title);

}  // namespace qv::ai
