/*
 * Normalises server addresses, splits them for display, and derives the request URLs, account keys
 * and folder names that depend on them. Text is trimmed and parsed leniently with GLib, and input
 * that cannot be parsed falls back to a usable value instead of an error. ServerAddress keeps the
 * base address together with its origin, so that sameOrigin need not parse the base again.
 */
#include "app/core/core_server_address.h"

#include <glib.h>

#include <cstring>

namespace qv::core {
namespace {

std::string trim(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
  return g_ascii_strncasecmp(text.c_str(), prefix, strlen(prefix)) == 0;
}

// The search resumes after the inserted text, so a replacement is never scanned again.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// What people type and what accounts keep is read leniently, as it has always been read.
GUri* parseLeniently(const std::string& text) {
  // The ENCODED flag leaves percent escapes as they were typed. The result is null for text that
  // is not an absolute URI; otherwise the caller owns it and must unref it.
  return g_uri_parse(text.c_str(), static_cast<GUriFlags>(G_URI_FLAGS_PARSE_RELAXED | G_URI_FLAGS_ENCODED), nullptr);
}

std::string asciiLower(const char* text) {
  g_autofree gchar* down = g_ascii_strdown(text, -1);
  return down;
}

bool isSafeFolderChar(gunichar c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

}  // namespace

std::string defaultServerUrl() { return QV_DEFAULT_SERVER_URL; }

std::string normalizeServerUrl(const std::string& input) {
  std::string url = trim(input);
  if (url.empty()) return defaultServerUrl();
  if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) url = "https://" + url;
  // Port 0 is dropped wherever it can end: before a path, at the end of the text, before a query
  // or a fragment. "host:0/x" becomes "host/x", while "host:80/" stays because the colon must
  // stand right before the 0.
  replaceAll(url, ":0/", "/");
  if (url.size() >= 2 && url.compare(url.size() - 2, 2, ":0") == 0) url.resize(url.size() - 2);
  replaceAll(url, ":0?", "?");
  replaceAll(url, ":0#", "#");
  if (url.back() != '/') url += '/';
  return url;
}

ServerAddressParts splitServerAddress(const std::string& text) {
  const std::string trimmed = trim(text);
  if (trimmed.empty()) return {"", "https"};
  GUri* uri = parseLeniently(trimmed);
  // A bare host name without a scheme ends up here and is kept as typed, with https assumed.
  if (uri == nullptr) return {trimmed, "https"};
  const char* host = g_uri_get_host(uri);
  // "host:8443" without a scheme parses with "host" as the scheme and no host at all, so it too is
  // returned as typed.
  if (host == nullptr || *host == '\0') {
    g_uri_unref(uri);
    return {trimmed, "https"};
  }
  const std::string scheme = asciiLower(g_uri_get_scheme(uri));
  // GLib returns an IPv6 host without its brackets; they are put back so that a port can follow,
  // as in "[::1]:8443".
  std::string address = strchr(host, ':') != nullptr ? std::string("[") + host + "]" : host;
  const int port = g_uri_get_port(uri);
  const int defaultPort = scheme == "http" ? 80 : scheme == "https" ? 443 : -1;
  // The port is -1 when none was given. A scheme's default port is left out: https with 443 shows
  // the host alone, with 8443 it shows "host:8443".
  if (port > 0 && port != defaultPort) address += ":" + std::to_string(port);
  std::string path = g_uri_get_path(uri);
  while (!path.empty() && path.back() == '/') path.pop_back();
  address += path;
  // host points into uri, so the release waits until the address has been built.
  g_uri_unref(uri);
  // Schemes other than http are reported as https.
  return {address, scheme == "http" ? "http" : "https"};
}

std::string serverAddressText(const std::string& text) { return splitServerAddress(text).address; }

std::string urlHostLower(const std::string& url) {
  GUri* uri = parseLeniently(url);
  if (uri == nullptr) return "";
  const char* host = g_uri_get_host(uri);
  std::string lower;
  if (host != nullptr) {
    // The UTF-8 version also lowers letters outside ASCII, unlike asciiLower.
    g_autofree gchar* down = g_utf8_strdown(host, -1);
    lower = down;
  }
  g_uri_unref(uri);
  return lower;
}

ServerAddress::ServerAddress(std::string baseUrl) : base_(std::move(baseUrl)), origin_(urlOrigin(base_)) {}

std::string ServerAddress::join(std::string_view path) const {
  while (path.starts_with('/')) path.remove_prefix(1);
  if (base_.empty()) return std::string(path);
  // Leading slashes of the path are already gone, so a base ending in "/erp" and the path "/x"
  // join as "/erp/x".
  return (base_.back() == '/' ? base_ : base_ + "/") + std::string(path);
}

bool ServerAddress::sameOrigin(std::string_view url) const {
  // A base without a usable origin matches no address, not even itself.
  if (!origin_) return false;
  const std::optional<UrlOrigin> target = urlOrigin(url);
  return target && *target == *origin_;
}

std::string ServerAddress::accountKey(const std::string& userId) const { return host() + "|" + userId; }

// Host "host", port 8443, path "/erp" and user "u1" give "host_8443_erp_u1": each character
// outside ASCII letters, digits, dot, underscore and hyphen becomes one underscore.
std::string ServerAddress::folderName(const std::string& userId) const {
  const std::string raw = serverAddressText(base_) + "_" + userId;
  std::string out;
  const char* end = raw.c_str() + raw.size();
  for (const char* p = raw.c_str(); p < end;) {
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    // -1 and -2 mark invalid and cut-off UTF-8. The scan then moves on by a single byte, so it
    // always advances and stays inside the text.
    const char* next = (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2))
                           ? p + 1
                           : g_utf8_next_char(p);
    if (isSafeFolderChar(c)) {
      out.append(p, next);
    } else {
      out += '_';
    }
    p = next;
  }
  return out;
}

}  // namespace qv::core
