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

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string defaultServerUrl() { return QV_DEFAULT_SERVER_URL; }

std::string normalizeServerUrl(const std::string& input) {
  std::string url = trim(input);
  if (url.empty()) return defaultServerUrl();
  if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) url = "https://" + url;
  replaceAll(url, ":0/", "/");
  if (url.size() >= 2 && url.compare(url.size() - 2, 2, ":0") == 0) url.resize(url.size() - 2);
  replaceAll(url, ":0?", "?");
  replaceAll(url, ":0#", "#");
  if (url.back() != '/') url += '/';
  return url;
}

ServerAddress splitServerAddress(const std::string& text) {
  const std::string trimmed = trim(text);
  if (trimmed.empty()) return {"", "https"};
  GUri* uri = g_uri_parse(trimmed.c_str(), static_cast<GUriFlags>(G_URI_FLAGS_PARSE_RELAXED | G_URI_FLAGS_ENCODED), nullptr);
  if (uri == nullptr) return {trimmed, "https"};
  const char* host = g_uri_get_host(uri);
  if (host == nullptr || *host == '\0') {
    g_uri_unref(uri);
    return {trimmed, "https"};
  }
  const std::string scheme = g_ascii_strcasecmp(g_uri_get_scheme(uri), "http") == 0 ? "http" : "https";
  std::string address = strchr(host, ':') != nullptr ? std::string("[") + host + "]" : host;
  const int port = g_uri_get_port(uri);
  const int defaultPort = g_ascii_strcasecmp(g_uri_get_scheme(uri), "http") == 0    ? 80
                          : g_ascii_strcasecmp(g_uri_get_scheme(uri), "https") == 0 ? 443
                                                                                     : -1;
  if (port > 0 && port != defaultPort) address += ":" + std::to_string(port);
  std::string path = g_uri_get_path(uri);
  while (!path.empty() && path.back() == '/') path.pop_back();
  address += path;
  g_uri_unref(uri);
  return {address, scheme};
}

std::string serverAddressText(const std::string& text) { return splitServerAddress(text).address; }

}  // namespace qv::core
