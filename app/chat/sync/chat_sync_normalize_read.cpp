/*
 * Turns the loosely typed JSON of the chat server into optional texts, whole numbers, maps and
 * lists. Lookups go through fieldOf, which answers null instead of failing, so calls can be nested
 * on maps that may be absent. readText builds on textForm and trimText, and readId, avatarText and
 * firstText build on readText, so they agree on what counts as no value. listAt differs: it throws
 * a PayloadError for a value of the wrong kind, which lets its caller refuse the payload.
 */
#include "app/chat/sync/chat_sync_normalize_read.h"

#include <glib.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "app/chat/sync/chat_sync_normalize.h"

namespace qv::chat {
namespace {

// Several readers return references, so "no value" needs an object that outlives the call.
const Json kNull = nullptr;

bool isSpaceCodePoint(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
         c == 0xFEFF;
}

// The code point of the UTF-8 sequence at text[at, at + length); a bad sequence gives U+FFFD.
char32_t codePointAt(std::string_view text, std::size_t at, std::size_t length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (length == 1) return lead;
  // The mask drops the length bits of the lead byte, and each further byte adds six bits. The
  // ideographic space E3 80 80 has length 3: 0xE3 & 0x0F is 3, then two shifts by six give 0x3000.
  char32_t c = lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  return c;
}

std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// The result points into map or at kNull, so map must stay alive and unchanged while the reference
// is in use.
const Json& fieldOf(const Json& map, std::string_view key) {
  if (!map.is_object()) return kNull;
  const auto found = map.find(key);
  return found == map.end() ? kNull : *found;
}

std::string textForm(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

std::string trimText(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t length = std::min(sequenceLength(static_cast<unsigned char>(text[begin])), text.size() - begin);
    if (!isSpaceCodePoint(codePointAt(text, begin, length))) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Walks back over continuation bytes to the lead byte, four bytes at most, so that a
    // multi-byte blank is tested and removed as a whole.
    std::size_t start = end - 1;
    while (start > begin && isContinuation(text[start]) && end - start < 4) --start;
    if (!isSpaceCodePoint(codePointAt(text, start, end - start))) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

store::OptText readText(const Json& value) {
  if (value.is_null()) return std::nullopt;
  std::string text = trimText(textForm(value));
  if (text.empty() || text == "null") return std::nullopt;
  return text;
}

store::OptText readId(const Json& value) { return readText(value.is_object() ? fieldOf(value, "$oid") : value); }

const Json& readMap(const Json& value) { return value.is_object() ? value : kNull; }

store::OptInt readInt(const Json& value) {
  using Limits = std::numeric_limits<std::int64_t>;
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    return v <= static_cast<std::uint64_t>(Limits::max()) ? store::OptInt(static_cast<std::int64_t>(v)) : std::nullopt;
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double v = std::trunc(value.get<double>());
    // The bounds lie just inside the 64-bit range, because casting a double outside it is
    // undefined. Truncation goes towards zero: -3.7 gives -3.
    if (!std::isfinite(v) || v < -9.2e18 || v > 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(v);
  }
  if (value.is_null()) return std::nullopt;
  const std::string text = trimText(textForm(value));
  std::string_view digits = text;
  // std::from_chars takes a minus sign but no plus sign, so a leading plus is removed by hand.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty() || digits.front() == '+') return std::nullopt;
  std::int64_t out = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  // The number must use up the whole text: "12" gives 12, while "12.5", "12 px" and a value too
  // large for 64 bits give none.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return out;
}

store::OptText avatarText(const Json& value) {
  auto text = readText(value);
  if (text && lowerText(*text).find("no-avatar") != std::string::npos) return std::nullopt;
  return text;
}

store::OptText firstText(const Json& map, std::initializer_list<std::string_view> keys) {
  for (const std::string_view key : keys) {
    if (auto text = readText(fieldOf(map, key))) return text;
  }
  return std::nullopt;
}

const Json& firstPresent(const Json& map, std::initializer_list<std::string_view> keys) {
  for (const std::string_view key : keys) {
    if (const Json& value = fieldOf(map, key); !value.is_null()) return value;
  }
  return kNull;
}

const Json& listAt(const Json& map, std::string_view key) {
  const Json& value = fieldOf(map, key);
  if (!value.is_null() && !value.is_array()) throw PayloadError("\"" + std::string(key) + "\" is not a list");
  return value;
}

std::string lowerText(const std::string& text) {
  // Validation with a length also fails on an embedded zero byte, so the C string built below
  // cannot cut the text short.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* lowered = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
  std::string out(lowered);
  g_free(lowered);
  return out;
}

}  // namespace qv::chat
