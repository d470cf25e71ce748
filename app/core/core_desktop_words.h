// The word search of filter boxes and the folded form of texts it compares (also the search
// form the chat store keeps of message bodies).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qv::core {

// Lower case, combining marks U+0300-U+036F dropped, Vietnamese vowels and "đ" folded to plain
// letters; every other character kept (bytes that are not UTF-8 too).
std::string foldSearchText(const std::string& text);

// True when every white-space separated word of the folded query occurs in the folded text, in
// any order; a query that folds to blanks matches every text.
bool matchesAllWords(const std::string& text, const std::string& query);
// The words of a query as matchesAllWords compares them: the folded query split at white space.
// For matching many texts folded once.
std::vector<std::string> foldedQueryWords(const std::string& query);

// Texts folded once, so that each new query of a picker only compares: a key costs little however
// many texts there are. Matches as matchesAllWords does.
class FoldedTexts {
 public:
  explicit FoldedTexts(const std::vector<std::string>& texts);
  // The places of the texts that match, in order.
  std::vector<std::size_t> matching(const std::string& query) const;
  std::size_t size() const { return folded_.size(); }

 private:
  std::vector<std::string> folded_;
};

// The runs of letters and digits of any script in text, in order; every other character (also a
// byte that is not UTF-8) separates them. The terms of a search are those of its folded text.
std::vector<std::string> searchTerms(const std::string& text);

// True for a letter or a digit of any script (Unicode categories L and N).
bool isLetterOrDigit(char32_t c);

}  // namespace qv::core
