#include "platform/json/platform_json_parse.h"

#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace qv {

namespace {

// A string this long of plain printable ASCII (a file's base64, say) is cut out of the text before
// parsing and put back after: the parser takes a string one character at a time, which for tens of
// megabytes costs far more than the rest of the answer.
constexpr std::size_t kLongPlainString = 64 * 1024;
// What stands in for a cut-out string in the text parsed: a NUL and a number. A text that already
// holds this prefix is parsed whole, so no string of its own is ever taken for a stand-in.
constexpr std::string_view kStandInPrefix = "\\u0000qv-long:";
constexpr std::string_view kStandInValue = std::string_view("\0qv-long:", 9);

struct TextScan {
  std::size_t deepest = 0;
  // The [first, last) bytes inside the quotes of each long plain string value, in text order.
  std::vector<std::pair<std::size_t, std::size_t>> longStrings;
};

// Whether any of the eight bytes of word is a quote, a backslash, a control character or not
// plain ASCII: the others are skipped eight at a time.
bool holdsSpecialByte(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  const auto holdsZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  const std::uint64_t quote = holdsZero(word ^ (kOnes * '"'));
  const std::uint64_t backslash = holdsZero(word ^ (kOnes * '\\'));
  const std::uint64_t control = (word - kOnes * 0x20) & ~word & kHighs;
  const std::uint64_t high = (word | (word + kOnes)) & kHighs;  // 0x7F and above
  return (quote | backslash | control | high) != 0;
}

// Whether the string closed by the quote at end is an object's key: its stand-in would be a key,
// which no walk over values finds again.
bool isKeyEndingAt(std::string_view text, std::size_t end) {
  std::size_t next = end + 1;
  while (next < text.size() && (text[next] == ' ' || text[next] == '\t' || text[next] == '\n' || text[next] == '\r')) {
    ++next;
  }
  return next < text.size() && text[next] == ':';
}

TextScan scanText(std::string_view text, std::size_t limit) {
  TextScan scan;
  std::size_t depth = 0;
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size; ++i) {
    switch (text[i]) {
      case '"': {
        const std::size_t first = i + 1;
        bool plain = true;
        std::size_t j = first;
        for (; j < size; ++j) {
          for (std::uint64_t word = 0; j + sizeof word <= size; j += sizeof word) {
            std::memcpy(&word, text.data() + j, sizeof word);
            if (holdsSpecialByte(word)) break;
          }
          if (j >= size) break;
          const auto c = static_cast<unsigned char>(text[j]);
          if (c == '"') break;
          if (c == '\\') {
            plain = false;
            ++j;  // the escaped character, whatever it is
          } else if (c < 0x20 || c >= 0x7F) {
            plain = false;
          }
        }
        if (plain && j < size && j - first >= kLongPlainString && !isKeyEndingAt(text, j)) {
          scan.longStrings.emplace_back(first, j);
        }
        i = j;
        break;
      }
      case '[':
      case '{':
        if (++depth > scan.deepest) scan.deepest = depth;
        if (scan.deepest > limit) return scan;
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return scan;
}

}  // namespace

std::size_t jsonNestingDepth(std::string_view text, std::size_t limit) { return scanText(text, limit).deepest; }

namespace {

template <class J>
void putBackLongStrings(J& value, std::vector<std::string>& strings) {
  if (value.is_string()) {
    auto& text = value.template get_ref<typename J::string_t&>();
    if (text.size() <= kStandInValue.size() || text.compare(0, kStandInValue.size(), kStandInValue) != 0) return;
    const std::size_t index = std::strtoul(text.c_str() + kStandInValue.size(), nullptr, 10);
    if (index < strings.size()) text = std::move(strings[index]);
    return;
  }
  if (value.is_structured()) {
    for (auto& member : value) putBackLongStrings(member, strings);
  }
}

template <class J>
J parseBounded(std::string_view text, const char* what) {
  TextScan scan = scanText(text, kMaxJsonDepth);
  if (scan.deepest > kMaxJsonDepth) {
    g_warning("%s nested deeper than %zu levels was refused (%zu bytes)", what, kMaxJsonDepth, text.size());
    return J(J::value_t::discarded);
  }
  if (scan.longStrings.empty() || text.find(kStandInPrefix) != std::string_view::npos) {
    return J::parse(text, nullptr, false);
  }
  std::vector<std::string> strings;
  strings.reserve(scan.longStrings.size());
  std::string shortened;
  std::size_t from = 0;
  for (const auto& [first, last] : scan.longStrings) {
    shortened.append(text.substr(from, first - from));
    shortened.append(kStandInPrefix);
    shortened.append(std::to_string(strings.size()));
    strings.emplace_back(text.substr(first, last - first));
    from = last;
  }
  shortened.append(text.substr(from));
  J value = J::parse(shortened, nullptr, false);
  if (!value.is_discarded()) putBackLongStrings(value, strings);
  return value;
}

}  // namespace

Json parseBoundedJson(std::string_view text, const char* what) { return parseBounded<Json>(text, what); }

nlohmann::ordered_json parseBoundedOrderedJson(std::string_view text, const char* what) {
  return parseBounded<nlohmann::ordered_json>(text, what);
}

}  // namespace qv
