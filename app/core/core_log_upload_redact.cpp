// The scrubbing of secrets from log lines before an upload. A plain scanner, not std::regex:
// libstdc++'s matcher recurses per character and a long line can overflow the stack of the job
// that runs it; this one is linear and bounded by the line cap.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "app/core/core_log_upload.h"
#include "app/core/core_utf8_cut.h"

namespace qv::core {
namespace {

const std::string_view kRedacted = "<redacted>";
// What the log writer puts for a line feed: a value never runs past it.
const std::string_view kJoinedLineFeed = " | ";

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-'; }
bool isRedactSpace(char c) { return c == ' ' || c == '\t'; }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

// Words that name a secret wherever they appear in a name ("accesstoken", "x-amz-signature").
constexpr std::array<std::string_view, 8> kSecretStems = {"token",      "passw",  "secret",       "signature",
                                                          "credential", "cookie", "authorization", "session"};
// Short words that name a secret only as a whole part of a name ("api_key", "sig", "otpCode"), so
// that "keyboard" or "design" stay readable.
constexpr std::array<std::string_view, 5> kSecretParts = {"key", "apikey", "pwd", "sig", "otp"};

// A name speaks of a secret when it holds a stem, or one of its parts (split at "_", ".", "-" and
// where a lower-case letter meets an upper-case one) is a short secret word.
bool namesSecret(std::string_view name) {
  const std::string low = lowered(name);
  for (std::string_view stem : kSecretStems) {
    if (low.find(stem) != std::string::npos) return true;
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    const bool end = i == name.size() || name[i] == '_' || name[i] == '.' || name[i] == '-' ||
                     (i > start && std::islower(static_cast<unsigned char>(name[i - 1])) &&
                      std::isupper(static_cast<unsigned char>(name[i])));
    if (!end) continue;
    const std::string_view part = std::string_view(low).substr(start, i - start);
    if (std::find(kSecretParts.begin(), kSecretParts.end(), part) != kSecretParts.end()) return true;
    start = (i < name.size() && std::isupper(static_cast<unsigned char>(name[i]))) ? i : i + 1;
  }
  return false;
}

std::size_t skipSpaces(std::string_view text, std::size_t at) {
  while (at < text.size() && isRedactSpace(text[at])) ++at;
  return at;
}

// Skips a quote (also one escaped with a backslash, as in JSON inside a JSON text) at `at`.
std::size_t skipQuote(std::string_view text, std::size_t at, char* quote, bool* escaped) {
  std::size_t i = at;
  bool backslash = false;
  if (i < text.size() && text[i] == '\\') {
    backslash = true;
    ++i;
  }
  if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
    if (quote) *quote = text[i];
    if (escaped) *escaped = backslash;
    return i + 1;
  }
  return at;
}

// Where the separator of a "name: value" or "name=value" pair ends, when one follows the name
// ending at `at`; npos otherwise. *colon tells which separator it was.
std::size_t pairSeparatorEnd(std::string_view text, std::size_t at, bool* colon) {
  std::size_t i = skipQuote(text, at, nullptr, nullptr);
  i = skipSpaces(text, i);
  if (i >= text.size() || (text[i] != ':' && text[i] != '=')) return std::string_view::npos;
  if (colon) *colon = text[i] == ':';
  // "://" is an address, not a pair.
  if (text.substr(i, 3) == "://") return std::string_view::npos;
  return i + 1;
}

// Whether another "name: value" or "name=value" pair starts at `at` (after white space).
bool pairStartsAt(std::string_view text, std::size_t at) {
  std::size_t i = skipQuote(text, at, nullptr, nullptr);
  const std::size_t nameStart = i;
  while (i < text.size() && isNameChar(text[i])) ++i;
  return i > nameStart && pairSeparatorEnd(text, i, nullptr) != std::string_view::npos;
}

// How an unquoted value ends.
struct ValueEnds {
  bool atDelimiters;  // "name=value" and JSON ("name":1): at & , ; quotes and closing brackets
  bool atNextPair;    // where another "name: value" pair starts after white space
};

// The end of an unquoted value starting at `from`. It takes white space in ("password: my pass")
// and always stops at the end of the line and at a joined line feed.
std::size_t unquotedValueEnd(std::string_view text, std::size_t from, ValueEnds ends) {
  std::size_t i = from;
  while (i < text.size()) {
    if (text.substr(i, kJoinedLineFeed.size()) == kJoinedLineFeed) break;
    const char c = text[i];
    if (isRedactSpace(c)) {
      const std::size_t next = skipSpaces(text, i);
      if (next >= text.size() || (ends.atNextPair && pairStartsAt(text, next))) break;
      i = next;
      continue;
    }
    if (ends.atDelimiters && std::string_view("&,;\"'})]").find(c) != std::string_view::npos) break;
    ++i;
  }
  // White space before the end stays outside the value.
  while (i > from && isRedactSpace(text[i - 1])) --i;
  return i;
}

// The end of a quoted value whose opening quote ended at `from`: its closing quote, or the line's end.
std::size_t quotedValueEnd(std::string_view text, std::size_t from, char quote, bool escaped) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] != quote) continue;
    const bool backslashBefore = i > from && text[i - 1] == '\\';
    if (backslashBefore == escaped) return escaped ? i - 1 : i;
  }
  return text.size();
}

// name=value, name: value and "name":"value" where the name speaks of a secret.
std::string redactNamedValues(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (!isNameChar(text[i]) || (i > 0 && isNameChar(text[i - 1]))) {
      out += text[i++];
      continue;
    }
    std::size_t nameEnd = i;
    while (nameEnd < text.size() && isNameChar(text[nameEnd])) ++nameEnd;
    bool colon = false;
    const std::size_t separatorEnd = pairSeparatorEnd(text, nameEnd, &colon);
    if (separatorEnd == std::string_view::npos || !namesSecret(text.substr(i, nameEnd - i))) {
      out += text.substr(i, nameEnd - i);
      i = nameEnd;
      continue;
    }
    std::size_t valueStart = skipSpaces(text, separatorEnd);
    char quote = 0;
    bool escaped = false;
    const std::size_t afterQuote = skipQuote(text, valueStart, &quote, &escaped);
    std::size_t valueEnd;
    if (afterQuote != valueStart) {
      valueStart = afterQuote;
      valueEnd = quotedValueEnd(text, valueStart, quote, escaped);
    } else {
      const std::string_view name = text.substr(i, nameEnd - i);
      const bool quotedName = i > 0 && (text[i - 1] == '"' || text[i - 1] == '\'');
      // A cookie header's value is all secret, its "a=b; c=d" pairs included.
      const bool cookie = lowered(name).find("cookie") != std::string::npos;
      valueEnd = unquotedValueEnd(text, valueStart, {!colon || quotedName, !cookie});
    }
    out += text.substr(i, valueStart - i);
    if (valueEnd > valueStart) out += kRedacted;
    i = valueEnd;
  }
  return out;
}

bool wordStartsAt(std::string_view text, std::size_t at) {
  return at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
}

bool isBearerChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("._~+/=-").find(c) != std::string_view::npos;
}

// "Bearer <credential>" anywhere, whatever the case of the word.
std::string redactBearer(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const std::string low = lowered(text);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t found = low.find("bearer", i);
    if (found == std::string::npos) break;
    std::size_t value = found + 6;
    const std::size_t afterSpaces = skipSpaces(text, value);
    std::size_t end = afterSpaces;
    while (end < text.size() && isBearerChar(text[end])) ++end;
    out += text.substr(i, found - i);
    if (wordStartsAt(text, found) && afterSpaces > value && end > afterSpaces) {
      out += "Bearer ";
      out += kRedacted;
      i = end;
    } else {
      out += text.substr(found, 6);
      i = found + 6;
    }
  }
  out += text.substr(std::min(i, text.size()));
  return out;
}

bool isWebTokenChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

// A signed web token anywhere: "eyJ", at least 4 more characters, ".", at least 4, "." and the rest.
std::string redactWebTokens(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t found = text.find("eyJ", i);
    if (found == std::string_view::npos) break;
    std::size_t at = found + 3;
    auto segment = [&] {
      const std::size_t start = at;
      while (at < text.size() && isWebTokenChar(text[at])) ++at;
      return at - start;
    };
    const bool first = segment() >= 4;
    const std::size_t firstEnd = at;
    bool whole = false;
    if (first && at < text.size() && text[at] == '.') {
      ++at;
      if (segment() >= 4 && at < text.size() && text[at] == '.') {
        ++at;
        segment();
        whole = true;
      }
    }
    // A start inside the first part would meet the same ends, so the scan goes on after it.
    const std::size_t resume = whole ? at : firstEnd;
    out += text.substr(i, found - i);
    out += whole ? kRedacted : text.substr(found, resume - found);
    i = resume;
  }
  out += text.substr(std::min(i, text.size()));
  return out;
}

// The first `limit` bytes of text, cut before a UTF-8 continuation byte.
std::string_view capped(std::string_view text, std::size_t limit) {
  return text.substr(0, core::utf8CutLength(text, limit));
}

}  // namespace

std::string redactLogSecrets(std::string_view line) {
  const std::string_view kept = capped(line, kClientLogMaxLineBytes);
  std::string text = redactWebTokens(redactBearer(redactNamedValues(kept)));
  if (kept.size() < line.size()) text += "…";
  return text;
}

}  // namespace qv::core
