// Finds the texts that source code passes to translateText as string literals.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv::core::test {

struct FoundText {
  std::string text;  // the literal's value, adjacent literals joined, escapes decoded
  int line = 0;      // where the call starts
};

// Every translateText( call whose first argument is one string literal or several adjacent
// ones; calls with any other first argument are not texts of their own and are skipped.
// Comments are skipped; ordinary, prefixed (u8, L, u, U) and raw literals are understood.
std::vector<FoundText> findTranslatedTexts(std::string_view source);

}  // namespace qv::core::test
