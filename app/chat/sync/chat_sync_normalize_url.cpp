// Media addresses: relative and loopback links re-rooted on the account's server, and the Zalo
// sticker pictures moved from their CDN to the endpoint that serves them as images.
#include <regex>

#include "app/chat/sync/chat_sync_normalize.h"
#include "app/chat/sync/chat_sync_normalize_read.h"

namespace qv::chat {
namespace {

// substr shortens the count to what is there, so a text shorter than the prefix compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The path and query ("?" kept) of an absolute http(s) URL whose host is the loopback; none when
// the URL does not parse or points elsewhere, so it is kept as sent.
std::optional<std::string> loopbackReference(const std::string& url) {
  // The URL must contain "://", which absolutizeUrl has checked by its prefix test before it calls
  // this.
  const auto schemeEnd = url.find("://") + 3;
  const auto authorityEnd = url.find_first_of("/?#", schemeEnd);
  std::string authority = url.substr(schemeEnd, authorityEnd == std::string::npos ? std::string::npos
                                                                                   : authorityEnd - schemeEnd);
  if (const auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  std::string host = authority;
  std::string port;
  // A bracketed IPv6 host holds colons itself, so it is cut at the bracket: "[::1]:8080" gives
  // host "[::1]" and port ":8080".
  if (startsWith(authority, "[")) {
    const auto close = authority.find(']');
    if (close == std::string::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    port = authority.substr(close + 1);
  } else if (const auto colon = authority.find(':'); colon != std::string::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon);
  }
  if (!port.empty() &&
      (port.front() != ':' || port.find_first_not_of("0123456789", 1) != std::string::npos)) {
    return std::nullopt;
  }
  host = lowerText(host);
  if (host != "localhost" && !startsWith(host, "127.")) return std::nullopt;
  // Without a path the result is an empty text, not none: the host was the loopback, so the caller
  // must still replace it.
  if (authorityEnd == std::string::npos) return std::string();
  const std::string rest = url.substr(authorityEnd);
  const auto fragment = rest.find('#');
  return rest.substr(0, fragment);
}

// Puts a backslash before each character with a meaning in a regex, so a dot in a host name
// matches only a dot.
std::string escapedForRegex(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

// Removes one slash at most, so that joining with a path that starts with "/" does not double it.
std::string trimTrailingSlash(std::string text) {
  if (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

std::optional<std::string> absolutizeUrl(const std::string& baseUrl, const Json& value) {
  auto text = readText(value);
  if (!text) return std::nullopt;
  std::string reference = *text;
  if (startsWith(reference, "http://") || startsWith(reference, "https://")) {
    auto loopback = loopbackReference(reference);
    if (!loopback) return reference;
    reference = *loopback;
  }
  const std::string base = trimTrailingSlash(baseUrl);
  return startsWith(reference, "/") ? base + reference : base + "/" + reference;
}

// The file name must be digits only, and they become the "eid": a CDN path "/x/123.png" gives
// "?eid=123&size=130". A URL that does not match comes back unchanged.
std::string stickerImageUrl(const std::string& url) {
  static const std::regex onCdn("^https?://" + escapedForRegex(kStickerCdnHost) + R"(/[^/?#]+/(\d+)\.(png|gif|webp))",
                                std::regex::icase);
  std::smatch match;
  if (!std::regex_search(url, match, onCdn)) return url;
  return std::string("https://") + kStickerImageHost + kStickerImagePath + "?eid=" + match[1].str() + "&size=130";
}

// Only the word itself, with optional brackets and other non-word characters around it, counts:
// "[Sticker]" does, "my sticker" does not.
bool isStickerPlaceholder(const store::OptText& text) {
  if (!text) return false;
  static const std::regex placeholder(R"(^\W*\[?sticker\]?\W*$)", std::regex::icase);
  return std::regex_match(trimText(*text), placeholder);
}

}  // namespace qv::chat
