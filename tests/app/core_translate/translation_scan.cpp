/*
 * Walks C++ source once from start to end and collects the string literals that open a
 * translateText call, with the line of each call. Comments, character literals and strings outside
 * such calls are consumed whole, so a call spelled inside one of them is not reported. The Lexer's
 * helpers share one position and one line counter: each starts at the current position and leaves
 * it after what it read. Code that moves the position past a newline must also count that line.
 */
#include "tests/app/core_translate/translation_scan.h"

#include <cctype>
#include <optional>

namespace qv::core::test {
namespace {

// Appends one code point as one to four UTF-8 bytes. For 0xE0 the second branch gives 0xC0 | 3 =
// 0xC3, then 0x80 | 0x20 = 0xA0.
void appendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The cast matters because isalnum is undefined for negative values, which the bytes of Vietnamese
// text are where char is signed.
bool isIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

class Lexer {
 public:
  explicit Lexer(std::string_view s) : s_(s) {}

  std::vector<FoundText> run() {
    std::vector<FoundText> found;
    while (i_ < s_.size()) {
      if (skipCommentOrSpace()) continue;
      const char c = s_[i_];
      if (literalStartsHere()) {
        // The value is dropped; reading it moves past the whole literal, so a "//" or a call
        // inside it is not taken for code.
        readLiteral();
      } else if (c == '\'' && !(i_ > 0 && isIdent(s_[i_ - 1]))) {
        // A quote right after an identifier character, as in 1'000, does not come here: it
        // separates digits, and advance() steps over it.
        skipCharLiteral();
      } else if (isIdent(c)) {
        // Takes the whole identifier before comparing, so myTranslateText and translateTextOf do
        // not match.
        const std::size_t start = i_;
        while (i_ < s_.size() && isIdent(s_[i_])) ++i_;
        if (s_.substr(start, i_ - start) == "translateText") {
          // On nullopt the scan goes on from where the argument reader stopped. In
          // translateText(translateText("x")) that is the inner name, so the inner call is still
          // found.
          if (auto text = readCallArgument()) found.push_back(*text);
        }
      } else {
        advance();
      }
    }
    return found;
  }

 private:
  void advance() {
    if (s_[i_] == '\n') ++line_;
    ++i_;
  }
  bool at(std::string_view token) const { return s_.substr(i_, token.size()) == token; }

  bool skipCommentOrSpace() {
    if (i_ >= s_.size()) return false;
    if (std::isspace(static_cast<unsigned char>(s_[i_]))) {
      advance();
      return true;
    }
    if (at("//")) {
      while (i_ < s_.size() && s_[i_] != '\n') advance();
      // The newline is left in place; the next call takes it as a space and counts the line.
      return true;
    }
    if (at("/*")) {
      i_ += 2;
      while (i_ < s_.size() && !at("*/")) advance();
      // An unclosed comment ends at the end of the source, and the clamp keeps i_ from passing it.
      i_ = std::min(i_ + 2, s_.size());
      return true;
    }
    return false;
  }
  void skipBlanks() {
    while (skipCommentOrSpace()) {
    }
  }

  // Length of a literal prefix (u8, u, U, L, each optionally followed by R, or R alone) before
  // a '"' at i_, or npos. A prefix must not continue an identifier.
  std::size_t prefixLength() const {
    if (i_ > 0 && isIdent(s_[i_ - 1])) return std::string_view::npos;
    // The quote must follow the prefix directly, so the u of an ordinary name does not match. The
    // empty entry stands for a plain literal; its length 0 is a valid answer, which is why "none"
    // is npos.
    for (std::string_view p : {"u8R", "uR", "UR", "LR", "u8", "R", "u", "U", "L", ""}) {
      if (at(p) && i_ + p.size() < s_.size() && s_[i_ + p.size()] == '"') return p.size();
    }
    return std::string_view::npos;
  }
  bool literalStartsHere() const { return prefixLength() != std::string_view::npos; }

  // Reads the literal at i_ and returns its value.
  std::string readLiteral() {
    const std::size_t prefix = prefixLength();
    // The prefix > 0 test comes first because without a prefix the index would point at the
    // character before the literal.
    const bool raw = prefix > 0 && s_[i_ + prefix - 1] == 'R';
    i_ += prefix + 1;  // past the quote
    std::string out;
    if (raw) {
      const std::size_t open = s_.find('(', i_);
      // A raw literal ends only at its own delimiter: R"--(x)--" gives the closing text )--" and a
      // plain )" inside it is content.
      const std::string close = ")" + std::string(s_.substr(i_, open - i_)) + "\"";
      const std::size_t end = s_.find(close, open);
      for (std::size_t k = open + 1; k < end; ++k) out += s_[k];
      // Walks over the literal instead of jumping, to count the lines it spans.
      for (; i_ < end + close.size(); ++i_) {
        if (s_[i_] == '\n') ++line_;
      }
      return out;
    }
    while (i_ < s_.size() && s_[i_] != '"') {
      if (s_[i_] != '\\') {
        out += s_[i_++];
        continue;
      }
      ++i_;
      const char e = s_[i_++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        case '\n': ++line_; break;  // a continued line
        case 'x': {
          unsigned long v = 0;
          // Hex escapes take every hex digit that follows: \x41 gives 4 * 16 + 1 = 65, "A".
          while (i_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i_]))) {
            v = v * 16 + std::stoul(std::string(1, s_[i_++]), nullptr, 16);
          }
          out += static_cast<char>(v);
          break;
        }
        case 'u':
        case 'U': {
          // Unlike \x, these escapes have a fixed length, so a hex digit after the fourth or
          // eighth belongs to the text.
          const std::size_t n = e == 'u' ? 4 : 8;
          appendUtf8(out, std::stoul(std::string(s_.substr(i_, n)), nullptr, 16));
          i_ += n;
          break;
        }
        default:
          if (e >= '0' && e <= '7') {
            unsigned v = static_cast<unsigned>(e - '0');
            // At most two more octal digits: \101 goes 1, 8, 65, which is "A".
            for (int k = 0; k < 2 && i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '7'; ++k) {
              v = v * 8 + static_cast<unsigned>(s_[i_++] - '0');
            }
            out += static_cast<char>(v);
          } else {
            out += e;  // \" \' \\ \?
          }
      }
    }
    ++i_;  // the closing quote
    return out;
  }

  void skipCharLiteral() {
    // In the loop below a backslash moves two characters, so the escaped quote in '\'' does not
    // end the literal.
    ++i_;
    while (i_ < s_.size() && s_[i_] != '\'') i_ += s_[i_] == '\\' ? 2 : 1;
    ++i_;
  }

  // After the name: "(", then adjacent literals, then "," or ")".
  std::optional<FoundText> readCallArgument() {
    // Taken before the blanks are skipped, so the line is that of the name even when the text
    // stands further down.
    const int line = line_;
    skipBlanks();
    if (i_ >= s_.size() || s_[i_] != '(') return std::nullopt;
    ++i_;
    skipBlanks();
    if (!literalStartsHere()) return std::nullopt;
    std::string text;
    while (literalStartsHere()) {
      text += readLiteral();
      skipBlanks();
    }
    // Anything else after the literals, as in "a" + b, means they are only part of the argument,
    // so the call is skipped.
    if (i_ >= s_.size() || (s_[i_] != ',' && s_[i_] != ')')) return std::nullopt;
    return FoundText{text, line};
  }

  // Only a view: the source must stay alive while the Lexer runs. The results own their strings.
  std::string_view s_;
  std::size_t i_ = 0;
  int line_ = 1;
};

}  // namespace

std::vector<FoundText> findTranslatedTexts(std::string_view source) { return Lexer(source).run(); }

}  // namespace qv::core::test
