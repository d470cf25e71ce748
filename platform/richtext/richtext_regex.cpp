/*
 * Wraps GRegex so that every search goes through find, which copies the matched groups into the
 * caller's RegexMatch. findAll repeats find from a moving offset, and the replace methods rebuild
 * the text from the matches that findAll collected. Offsets are bytes throughout.
 */
#include "platform/richtext/richtext_regex.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>

namespace qv::richtext {

const std::string& RegexMatch::group(std::size_t n) const {
  // A static empty string gives the returned reference something lasting to point to when the
  // group is absent.
  static const std::string none;
  return hasGroup(n) ? groups_[n] : none;
}

Pattern::Pattern(const char* pattern, int flags) {
  int compile = G_REGEX_OPTIMIZE;
  if (flags & kCaseless) compile |= G_REGEX_CASELESS;
  GError* error = nullptr;
  regex_ = g_regex_new(pattern, static_cast<GRegexCompileFlags>(compile), static_cast<GRegexMatchFlags>(0), &error);
  if (!regex_) {
    std::fprintf(stderr, "bad pattern %s: %s\n", pattern, error ? error->message : "");
    std::abort();
  }
}

Pattern::~Pattern() { g_regex_unref(regex_); }

// True when the pattern occurs anywhere in the text; only the pattern's own anchors tie it to the
// ends.
bool Pattern::matches(std::string_view text) const {
  RegexMatch unused;
  return find(text, unused);
}

// The whole text is passed along with the offset, so a lookbehind can see what stands before from.
// On false, match keeps its old content.
bool Pattern::find(std::string_view text, RegexMatch& match, std::size_t from) const {
  if (from > text.size()) return false;
  GMatchInfo* info = nullptr;
  GError* error = nullptr;
  // Invalid UTF-8 is searched byte by byte rather than refused.
  const gboolean found =
      g_regex_match_full(regex_, text.data(), static_cast<gssize>(text.size()), static_cast<gint>(from),
                         static_cast<GRegexMatchFlags>(0), &info, &error);
  if (error) g_error_free(error);
  if (!found) {
    // GLib hands out match info even for a failed search, so it is freed on both paths.
    if (info) g_match_info_free(info);
    return false;
  }
  const int count = g_match_info_get_match_count(info);
  // Resetting both vectors keeps groups of an earlier search out of a reused match.
  match.groups_.assign(static_cast<std::size_t>(count), std::string());
  match.present_.assign(static_cast<std::size_t>(count), false);
  for (int i = 0; i < count; ++i) {
    int start = -1;
    int end = -1;
    // A group that took no part has start -1; one that matched empty text has a real position and
    // counts as present.
    if (g_match_info_fetch_pos(info, i, &start, &end) && start >= 0) {
      match.groups_[static_cast<std::size_t>(i)].assign(text.data() + start, static_cast<std::size_t>(end - start));
      match.present_[static_cast<std::size_t>(i)] = true;
      if (i == 0) {
        match.start = static_cast<std::size_t>(start);
        match.end = static_cast<std::size_t>(end);
      }
    }
  }
  g_match_info_free(info);
  return true;
}

std::vector<RegexMatch> Pattern::findAll(std::string_view text) const {
  std::vector<RegexMatch> all;
  std::size_t from = 0;
  RegexMatch match;
  while (find(text, match, from)) {
    all.push_back(match);
    if (match.end == match.start) {
      // An empty match at the end of the text is the last one. For x* in "ab" the matches are at
      // 0, 1 and 2.
      if (match.end >= text.size()) break;
      // An empty match moves on by one whole character.
      from = static_cast<std::size_t>(g_utf8_next_char(text.data() + match.end) - text.data());
    } else {
      from = match.end;
    }
  }
  return all;
}

std::string Pattern::replace(std::string_view text,
                             const std::function<std::string(const RegexMatch&)>& replacer) const {
  // Matches come in ascending order without overlap, so the text between them can be copied in one
  // pass.
  const std::vector<RegexMatch> all = findAll(text);
  if (all.empty()) return std::string(text);
  std::string out;
  std::size_t copied = 0;
  for (const RegexMatch& match : all) {
    out.append(text.substr(copied, match.start - copied));
    out += replacer(match);
    copied = match.end;
  }
  out.append(text.substr(copied));
  return out;
}

std::string Pattern::replaceLiteral(std::string_view text, std::string_view replacement) const {
  return replace(text, [&](const RegexMatch&) { return std::string(replacement); });
}

}  // namespace qv::richtext
