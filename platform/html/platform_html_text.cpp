/*
 * Rewrites HTML and reads inline styles with GLib regular expressions and small string helpers,
 * without building a tree. Patterns are function-local statics, compiled on first use and then
 * reused by later calls. htmlToPlainText also serves isBlankHtml, while softenColorsForDark passes
 * each quoted style value through softenedStyle and keepsOnDark, which asks cssColorLuminance how
 * bright a colour is. parseInlineStyle is a separate path that yields an ordered list with one
 * value for each name.
 */
#include "platform/html/platform_html_text.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace qv::html {
namespace {

// The text of group n of a match, "" when it took no part.
std::string group(const GMatchInfo* match, int n) {
  // A group that took no part has a start of -1, which differs from one that matched empty text.
  // Positions are byte offsets into the subject.
  gint start = -1, end = -1;
  if (!g_match_info_fetch_pos(match, n, &start, &end) || start < 0) return "";
  const gchar* subject = g_match_info_get_string(match);
  return std::string(subject + start, static_cast<std::size_t>(end - start));
}

// A compiled pattern, shared by every thread (GRegex matching leaves the pattern unchanged). Raw
// bytes: the patterns are ASCII, and text that is not valid UTF-8 passes through as it came.
class Pattern {
 public:
  explicit Pattern(const char* pattern, bool caseless = false)
      : regex_(g_regex_new(pattern,
                           GRegexCompileFlags(G_REGEX_RAW | G_REGEX_OPTIMIZE | (caseless ? G_REGEX_CASELESS : 0)),
                           GRegexMatchFlags(0), nullptr)) {
    // g_error ends the program, so a Pattern that exists has a compiled regex_ and the methods
    // need no null check.
    if (!regex_) g_error("bad pattern: %s", pattern);
  }
  // The object owns one reference to the regex; a copied pointer would be released twice.
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;
  ~Pattern() { g_regex_unref(regex_); }

  std::string replace(std::string_view text, const char* replacement) const {
    // Literal replacement: a backslash in replacement is plain text and not a group reference. The
    // explicit length lets text be a view without a terminating zero.
    gchar* out = g_regex_replace_literal(regex_, text.data(), static_cast<gssize>(text.size()), 0, replacement,
                                         GRegexMatchFlags(0), nullptr);
    return take(out, text);
  }

  // Each match replaced by what rewrite gives for it.
  template <typename Rewrite>
  std::string replaceEach(std::string_view text, Rewrite rewrite) const {
    // GLib wants a plain function pointer, so the lambda captures nothing and reaches rewrite
    // through the data pointer. The call finishes before rewrite goes out of scope.
    gchar* out = g_regex_replace_eval(
        regex_, text.data(), static_cast<gssize>(text.size()), 0, GRegexMatchFlags(0),
        [](const GMatchInfo* match, GString* result, gpointer data) -> gboolean {
          (*static_cast<Rewrite*>(data))(match, result);
          // FALSE tells GLib to go on to the next match.
          return FALSE;
        },
        &rewrite, nullptr);
    return take(out, text);
  }

  // Groups 1 to count of the first match, or nothing without a match.
  std::optional<std::vector<std::string>> groups(std::string_view text, int count) const {
    GMatchInfo* match = nullptr;
    std::optional<std::vector<std::string>> out;
    if (g_regex_match_full(regex_, text.data(), static_cast<gssize>(text.size()), 0, GRegexMatchFlags(0), &match,
                           nullptr)) {
      out.emplace();
      for (int n = 1; n <= count; ++n) out->push_back(group(match, n));
    }
    // The match info is set even when nothing matched, so it is freed on both paths, after the
    // groups have been copied out.
    g_match_info_free(match);
    return out;
  }

  bool found(std::string_view text) const {
    return g_regex_match_full(regex_, text.data(), static_cast<gssize>(text.size()), 0, GRegexMatchFlags(0), nullptr,
                              nullptr);
  }

 private:
  static std::string take(gchar* out, std::string_view unchanged) {
    // GLib returns null on a matching error; the caller then gets its input back unchanged.
    if (!out) return std::string(unchanged);
    std::string text = out;
    g_free(out);
    return text;
  }

  GRegex* regex_;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The result is a view into the same characters, valid only as long as they are.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Copies into a new text, so a text with many matches costs its length, not matches times length.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::size_t at = text.find(from);
  if (at == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  // The search resumes behind the match in the old text, so inserted text is not searched again:
  // "&amp;amp;" becomes "&amp;" in one call. from must not be empty, or the loop would not
  // advance.
  for (; at != std::string::npos; at = text.find(from, copied)) {
    out.append(text, copied, at - copied);
    out.append(to);
    copied = at + from.size();
  }
  out.append(text, copied, std::string::npos);
  text = std::move(out);
}

bool containsCaseless(std::string_view text, std::string_view word) {
  const auto hit = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return hit != text.end();
}

// Gives one part more than there are separators, empty ones included: "a;;b" gives "a", "" and
// "b", and an empty text gives one empty part.
std::vector<std::string_view> splitAt(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t stop = text.find(separator, start);
    parts.push_back(text.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start));
    if (stop == std::string_view::npos) return parts;
    start = stop + 1;
  }
}

// A decimal channel kept to its low 8 bits, however many digits it has.
int lowByteOf(const std::string& digits) {
  int value = 0;
  // Reducing at each digit keeps value from overflowing: "300" goes 3, 30, 300 % 256 = 44.
  for (char c : digits) value = (value * 10 + (c - '0')) % 256;
  return value;
}

// The weights add up to 1, so channels from 0 to 255 give a result from 0 for black to 1 for
// white.
double luminanceOf(int red, int green, int blue) {
  return 0.2126 * red / 255.0 + 0.7152 * green / 255.0 + 0.0722 * blue / 255.0;
}

// One declaration of a style attribute, kept or not on a dark background.
bool keepsOnDark(std::string_view declaration) {
  const std::size_t colon = declaration.find(':');
  // Text without a colon is kept as written; a blank part, as after a final ";", is dropped.
  if (colon == std::string_view::npos) return !trimmed(declaration).empty();
  static const Pattern important("!\\s*important", true);
  const std::string property = lower(trimmed(declaration.substr(0, colon)));
  // With "!important" left in, "black !important" would match no colour and stay; the spaces
  // around the rest are trimmed by cssColorLuminance.
  const std::optional<double> luminance = cssColorLuminance(important.replace(declaration.substr(colon + 1), ""));
  // A value that cannot be read as a colour is no reason to drop the declaration.
  if (!luminance) return true;
  // Text too dark and backgrounds too bright are dropped: "color:navy" has about 0.04 and goes,
  // "color:gray" about 0.5 and stays, "background:#ff0" about 0.93 and goes.
  if (property == "color") return *luminance >= 0.25;
  if (property == "background" || property == "background-color") return *luminance < 0.8;
  return true;
}

std::string softenedStyle(std::string_view value) {
  std::string kept;
  for (std::string_view declaration : splitAt(value, ';')) {
    if (!keepsOnDark(declaration)) continue;
    if (!kept.empty()) kept += ';';
    kept += declaration;
  }
  return kept;
}

}  // namespace

// The comparison is exact, so name must be in lower case to find what parseInlineStyle stored. The
// pointer holds only until the entries change.
const std::string* InlineStyle::find(std::string_view name) const {
  for (const auto& [key, value] : entries_) {
    if (key == name) return &value;
  }
  return nullptr;
}

std::string InlineStyle::value(std::string_view name) const {
  const std::string* found = find(name);
  return found ? *found : std::string();
}

// A repeated name keeps its first position and takes the last value, so names stay unique and
// erase has at most one entry to remove.
void InlineStyle::set(std::string name, std::string value) {
  for (auto& [key, old] : entries_) {
    if (key == name) {
      old = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::move(name), std::move(value));
}

bool InlineStyle::erase(std::string_view name) {
  const auto at = std::find_if(entries_.begin(), entries_.end(), [&](const auto& entry) { return entry.first == name; });
  if (at == entries_.end()) return false;
  entries_.erase(at);
  return true;
}

InlineStyle parseInlineStyle(std::string_view style) {
  InlineStyle parsed;
  for (std::string_view part : splitAt(style, ';')) {
    // Splits at the first colon only, so a value may hold more of them.
    const std::size_t colon = part.find(':');
    if (colon == std::string_view::npos || colon == 0) continue;
    std::string name = lower(trimmed(part.substr(0, colon)));
    std::string_view value = trimmed(part.substr(colon + 1));
    // An empty value is skipped, so "color:red;color:" keeps red.
    if (name.empty() || value.empty()) continue;
    parsed.set(std::move(name), std::string(value));
  }
  return parsed;
}

std::string htmlToPlainText(std::string_view html) {
  static const Pattern lineEnds("<br\\s*/?>|</p>|</div>|</li>|</h\\d>|</tr>", true);
  static const Pattern cellEnds("</td>|</th>", true);
  static const Pattern tags("<[^>]+>");
  static const Pattern spacesBeforeBreak("[ \\t]+\\n");
  static const Pattern manyBreaks("\\n{3,}");
  // Line and cell ends must be turned into white space while their tags are still there:
  // "<p>a</p><p>b</p>" becomes "a\nb" and not "ab".
  std::string text = cellEnds.replace(lineEnds.replace(html, "\n"), " ");
  // No tag ends after the last ">": leaving that part out spares the pattern a scan to the end of
  // the text from every "<" in it.
  const std::size_t lastClose = text.rfind('>');
  if (lastClose != std::string::npos) {
    text = tags.replace(std::string_view(text).substr(0, lastClose + 1), "") + text.substr(lastClose + 1);
  }
  // One after the other: "&amp;lt;" ends as "<", as the text was written to be read.
  constexpr std::array<std::pair<std::string_view, std::string_view>, 6> entities{{
      {"&nbsp;", " "}, {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}}};
  // Runs after the tags are gone, so "&lt;b&gt;" survives as the visible text "<b>" instead of
  // being removed as a tag.
  for (const auto& [entity, character] : entities) replaceAll(text, entity, character);
  // Spaces go first, so that breaks separated only by spaces become neighbours and a longer run
  // shrinks to two.
  text = manyBreaks.replace(spacesBeforeBreak.replace(text, "\n"), "\n\n");
  return std::string(trimmed(text));
}

bool isBlankHtml(std::string_view html) {
  static const Pattern media("<(img|table|hr|iframe|video|audio|figure|embed|object)\\b", true);
  // Media and tables count as content although they may leave no text. The \b in the pattern keeps
  // "<hr" from matching a longer name.
  if (media.found(html)) return false;
  return htmlToPlainText(html).empty();
}

std::string normaliseEmptyParagraphs(std::string_view html) {
  const std::string_view text = trimmed(html);
  if (text.empty()) return "";
  // Matches only a bare "<p>": a paragraph with attributes stays as it is.
  static const Pattern emptyParagraph("<p>(?:\\s|&nbsp;)*</p>", true);
  std::string out = emptyParagraph.replace(text, "<p><br></p>");
  replaceAll(out, "\r\n", "\n");
  return out;
}

std::string softenColorsForDark(std::string_view html) {
  // A cheap test that spares text without any style the regular expression; it ignores case as the
  // pattern does.
  if (!containsCaseless(html, "style")) return std::string(html);
  static const Pattern styleAttribute("\\bstyle\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')", true);
  return styleAttribute.replaceEach(html, [](const GMatchInfo* match, GString* result) {
    gint start = -1, end = -1;
    // Group 1 takes part only for double quotes, even around an empty value. The same quote is
    // written back, since the value may contain the other kind.
    const bool doubleQuoted = g_match_info_fetch_pos(match, 1, &start, &end) && start >= 0;
    const char quote = doubleQuoted ? '"' : '\'';
    const std::string styled = softenedStyle(group(match, doubleQuoted ? 1 : 2));
    g_string_append(result, "style=");
    g_string_append_c(result, quote);
    g_string_append_len(result, styled.data(), static_cast<gssize>(styled.size()));
    g_string_append_c(result, quote);
  });
}

std::optional<double> cssColorLuminance(std::string_view value) {
  const std::string colour = lower(trimmed(value));
  static const Pattern hex("^#([0-9a-f]{3}|[0-9a-f]{6})$");
  static const Pattern rgb("^rgba?\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)");
  if (hex.found(colour)) {
    std::string digits = colour.substr(1);
    // Doubles each digit of the short form: "#fa0" becomes "ffaa00".
    if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    const auto channel = [&](int i) { return static_cast<int>(std::stoi(digits.substr(i * 2, 2), nullptr, 16)); };
    return luminanceOf(channel(0), channel(1), channel(2));
  }
  // The pattern stops after the third number, so an alpha value is ignored. Percentages do not
  // match.
  if (const auto channels = rgb.groups(colour, 3)) {
    return luminanceOf(lowByteOf((*channels)[0]), lowByteOf((*channels)[1]), lowByteOf((*channels)[2]));
  }
  struct Named {
    std::string_view name;
    int red, green, blue;
  };
  constexpr Named named[] = {
      {"black", 0, 0, 0},          {"windowtext", 0, 0, 0},      {"white", 255, 255, 255},   {"navy", 0, 0, 128},
      {"maroon", 128, 0, 0},       {"darkblue", 0, 0, 139},      {"darkgreen", 0, 100, 0},   {"dimgray", 105, 105, 105},
      {"dimgrey", 105, 105, 105},  {"gray", 128, 128, 128},      {"grey", 128, 128, 128},    {"darkslategray", 47, 79, 79},
      {"midnightblue", 25, 25, 112},
  };
  // Names outside this list, such as "red", give no luminance, and keepsOnDark then keeps their
  // declaration.
  for (const Named& entry : named) {
    if (entry.name == colour) return luminanceOf(entry.red, entry.green, entry.blue);
  }
  return std::nullopt;
}

bool imageHasAlt(std::string_view imgTag) {
  // Requires a quoted value with at least one character that is not a space, so alt="" and alt=" "
  // give false. The leading \s keeps "data-alt" from counting.
  static const Pattern alt("\\salt\\s*=\\s*(?:\"[^\"]*[^\"\\s][^\"]*\"|'[^']*[^'\\s][^']*')", true);
  return alt.found(imgTag);
}

}  // namespace qv::html
