#include "platform/http/platform_url_origin.h"

#include <libsoup/soup.h>

namespace qv {
namespace {

std::string asciiLower(const char* text) {
  if (text == nullptr) return "";
  g_autofree gchar* down = g_ascii_strdown(text, -1);
  return down;
}

}  // namespace

std::optional<UrlOrigin> urlOrigin(std::string_view url) {
  // The HTTP client's own flags: the host comes out decoded, as it is connected to.
  const std::string text(url);
  GUri* uri = g_uri_parse(text.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr);
  if (uri == nullptr) return std::nullopt;
  std::optional<UrlOrigin> origin = urlOrigin(uri);
  g_uri_unref(uri);
  return origin;
}

std::optional<UrlOrigin> urlOrigin(GUri* uri) {
  if (uri == nullptr) return std::nullopt;
  UrlOrigin origin{asciiLower(g_uri_get_scheme(uri)), asciiLower(g_uri_get_host(uri)), g_uri_get_port(uri)};
  if (origin.host.empty()) return std::nullopt;
  const int defaultPort = origin.scheme == "http" ? 80 : origin.scheme == "https" ? 443 : 0;
  if (defaultPort == 0) return std::nullopt;
  if (origin.port <= 0) origin.port = defaultPort;
  return origin;
}

}  // namespace qv
