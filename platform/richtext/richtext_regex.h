// Regular expressions through GRegex (PCRE): lookbehind, \p{L}, backreferences and caseless Unicode,
// which std::regex lacks. A Pattern is compiled once and may be shared by threads.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _GRegex GRegex;

namespace qv::richtext {

class RegexMatch {
 public:
  // Byte offsets of the whole match in the searched text.
  std::size_t start = 0;
  std::size_t end = 0;
  // The text of group n, "" when it did not take part.
  const std::string& group(std::size_t n) const;
  bool hasGroup(std::size_t n) const { return n < groups_.size() && present_[n]; }

 private:
  friend class Pattern;
  std::vector<std::string> groups_;
  std::vector<bool> present_;
};

class Pattern {
 public:
  enum Flags { kNone = 0, kCaseless = 1 };
  // A pattern that does not compile is a programming error: it aborts with the pattern's text.
  explicit Pattern(const char* pattern, int flags = kNone);
  ~Pattern();
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  bool matches(std::string_view text) const;
  // The first match at or after byte offset from, or false.
  bool find(std::string_view text, RegexMatch& match, std::size_t from = 0) const;
  std::vector<RegexMatch> findAll(std::string_view text) const;
  // Every match replaced by what replacer gives for it.
  std::string replace(std::string_view text, const std::function<std::string(const RegexMatch&)>& replacer) const;
  // Every match replaced by a literal text.
  std::string replaceLiteral(std::string_view text, std::string_view replacement) const;

 private:
  GRegex* regex_;
};

}  // namespace qv::richtext
