/*
 * Reads one line of JSON in a single pass, without building a tree, to pick out the text of a
 * streamed delta cheaply. scanStreamEvent runs an EventScanner over the line; value, object and
 * array call each other and pass down a Place, which decides whether a "type" or "text" member is
 * kept or merely checked. A false from any reader ends the whole scan, so the position is not
 * restored on failure. Whatever the scan cannot settle is answered with readInFull, and only a
 * textDelta writes the caller's text.
 */
#include "app/ai/platform/worker/ai_worker_stream_scan.h"

#include <optional>

namespace qv::ai {

namespace {

// Deeper lines go to the full reading, which has its own bound.
constexpr int kMaxScanDepth = 32;

// Where a value sits: only these places are read, everything else is checked and skipped.
enum class Place { other, root, event, delta };

// A strict reader of the JSON grammar that keeps the four texts a stream event is told by.
class EventScanner {
 public:
  explicit EventScanner(std::string_view text) : s_(text) {}

  bool scanWhole() {
    // The depth starts at 0 and grows by one per container: a value within 32 of them is read, one
    // within 33 fails. This also bounds the recursion.
    if (!value(0, Place::root, nullptr)) return false;
    blanks();
    // Anything but blanks after the root value fails the line, as in "{} x".
    return at_ == s_.size();
  }

  std::optional<std::string> rootType, eventType, deltaType, deltaText;
  bool deltaTextIsOther = false;  // "text" held something other than a text

 private:
  void blanks() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
  }
  bool take(char c) {
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  bool hex4(unsigned& code) {
    if (at_ + 4 > s_.size()) return false;
    code = 0;
    for (int k = 0; k < 4; ++k) {
      const int digit = hexValue(s_[at_++]);
      if (digit < 0) return false;
      code = code * 16 + static_cast<unsigned>(digit);
    }
    return true;
  }
  // U+1EBF falls in the three-byte range and gives E1 BA BF. Surrogates must not come here; string
  // refuses or joins them first.
  static void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  // A text; decoded into out when out is given.
  bool string(std::string* out) {
    if (!take('"')) return false;
    for (;;) {
      // Takes a run of plain bytes in one append. The cast matters: where char is signed, bytes
      // from 0x80 up would compare as negative and be taken for control characters.
      const std::size_t start = at_;
      while (at_ < s_.size() && s_[at_] != '"' && s_[at_] != '\\' && static_cast<unsigned char>(s_[at_]) >= 0x20) ++at_;
      if (out) out->append(s_.substr(start, at_ - start));
      if (at_ >= s_.size() || static_cast<unsigned char>(s_[at_]) < 0x20) return false;
      if (s_[at_++] == '"') return true;
      if (at_ >= s_.size()) return false;
      const char escape = s_[at_++];
      char plain = 0;
      switch (escape) {
        case '"': plain = '"'; break;
        case '\\': plain = '\\'; break;
        case '/': plain = '/'; break;
        case 'b': plain = '\b'; break;
        case 'f': plain = '\f'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'u': {
          unsigned code = 0;
          if (!hex4(code)) return false;
          // A low surrogate with no high one before it stands for no character and has no valid
          // UTF-8 form.
          if (code >= 0xDC00 && code <= 0xDFFF) return false;
          if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low = 0;
            if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            // Each half brings ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          if (out) appendUtf8(*out, code);
          // Goes on with the outer loop, past the append of plain below, since the character is
          // already added.
          continue;
        }
        default: return false;
      }
      if (out) out->push_back(plain);
    }
  }

  // A member's name, without copying it when it holds no escape.
  bool key(std::string& scratch, std::string_view& name) {
    if (at_ >= s_.size() || s_[at_] != '"') return false;
    std::size_t end = at_ + 1;
    while (end < s_.size() && s_[end] != '"' && s_[end] != '\\' && static_cast<unsigned char>(s_[end]) >= 0x20) ++end;
    if (end < s_.size() && s_[end] == '"') {
      // The name points into the line here and into scratch below, where the next escaped name
      // overwrites it; object therefore compares it before reading the member's value.
      name = s_.substr(at_ + 1, end - at_ - 1);
      at_ = end + 1;
      return true;
    }
    scratch.clear();
    if (!string(&scratch)) return false;
    name = scratch;
    return true;
  }

  bool digits() {
    const std::size_t start = at_;
    while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
    return at_ > start;
  }
  bool number() {
    take('-');
    // For "01" this takes the 0 and reports a number; the caller then finds the 1 where a comma, a
    // closing bracket or the end must be, and fails.
    if (take('0')) {
      // no leading zeros
    } else if (!digits()) {
      return false;
    }
    if (take('.') && !digits()) return false;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    return true;
  }
  bool literal(std::string_view word) {
    if (s_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  // One value at a place. textOut receives a text value when the caller wants it; isText tells
  // whether the value was one.
  bool value(int depth, Place place, std::string* textOut, bool* isText = nullptr) {
    if (depth > kMaxScanDepth) return false;
    blanks();
    if (at_ >= s_.size()) return false;
    if (isText) *isText = false;
    switch (s_[at_]) {
      case '{': return object(depth + 1, place);
      // The place is not passed on: an "event" or "delta" inside an array is checked but not kept.
      case '[': return array(depth + 1);
      case '"':
        if (isText) *isText = true;
        return string(textOut);
      case 't': return literal("true");
      case 'f': return literal("false");
      case 'n': return literal("null");
      // Any other character ends up here too and fails as a number.
      default: return number();
    }
  }

  bool array(int depth) {
    take('[');
    blanks();
    if (take(']')) return true;
    for (;;) {
      if (!value(depth, Place::other, nullptr)) return false;
      blanks();
      if (take(']')) return true;
      if (!take(',')) return false;
    }
  }

  // A text member at a place read into slot (none when it holds something else).
  bool textMember(int depth, std::optional<std::string>& slot) {
    std::string text;
    bool isText = false;
    if (!value(depth, Place::other, &text, &isText)) return false;
    // Assigned even when the value is no text, so a repeated key leaves what its last value says:
    // "a" and then 1 leaves none.
    slot = isText ? std::optional<std::string>(std::move(text)) : std::nullopt;
    return true;
  }

  bool object(int depth, Place place) {
    take('{');
    blanks();
    if (take('}')) return true;
    for (;;) {
      blanks();
      std::string_view key;
      if (!this->key(scratch_, key)) return false;
      blanks();
      if (!take(':')) return false;
      bool read = false;
      if (key == "type") {
        std::optional<std::string>* slot = place == Place::root    ? &rootType
                                           : place == Place::event ? &eventType
                                           : place == Place::delta ? &deltaType
                                                                   : nullptr;
        // At Place::other there is no slot; the member stays unread here and is skipped by the
        // plain value call after the chain.
        if (slot) {
          if (!textMember(depth, *slot)) return false;
          read = true;
        }
      } else if (key == "event" && place == Place::root) {
        // The last of repeated keys counts, as in the full reading.
        eventType.reset();
        deltaType.reset();
        deltaText.reset();
        deltaTextIsOther = false;
        if (!value(depth, Place::event, nullptr)) return false;
        read = true;
      } else if (key == "delta" && place == Place::event) {
        // A repeated "delta" must not mix with the earlier one, whose type could otherwise be
        // paired with the new text.
        deltaType.reset();
        deltaText.reset();
        deltaTextIsOther = false;
        if (!value(depth, Place::delta, nullptr)) return false;
        read = true;
      } else if (key == "text" && place == Place::delta) {
        if (!textMember(depth, deltaText)) return false;
        deltaTextIsOther = !deltaText.has_value();
        read = true;
      }
      if (!read && !value(depth, Place::other, nullptr)) return false;
      blanks();
      if (take('}')) return true;
      if (!take(',')) return false;
    }
  }

  std::string_view s_;
  std::size_t at_ = 0;
  std::string scratch_;  // a name with escapes, decoded
};

}  // namespace

StreamScan scanStreamEvent(std::string_view line, std::string& text) {
  EventScanner scanner(line);
  // Judged only after the whole line is read, so the order of members does not matter. A missing
  // root "type" is unequal as well and goes to the full reading.
  if (!scanner.scanWhole() || scanner.rootType != "stream_event") return StreamScan::readInFull;
  // An "event" or "delta" that is not an object reads as empty in full, so it is no delta.
  if (scanner.eventType != "content_block_delta" || scanner.deltaType != "text_delta") return StreamScan::otherEvent;
  if (scanner.deltaTextIsOther) return StreamScan::readInFull;
  // A text_delta with no "text" member gives an empty text; one whose "text" is null or a number
  // has left through the line before.
  text = scanner.deltaText.value_or("");
  return StreamScan::textDelta;
}

}  // namespace qv::ai
