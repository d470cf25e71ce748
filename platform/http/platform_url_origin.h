// Where an http(s) URL leads: the one rule behind "this origin's credentials go only to this
// origin", for the HTTP client's redirects and for the application's token.
#pragma once

#include <glib.h>

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Scheme and host in lower case, the port always given (80 and 443 when the URL names none).
struct UrlOrigin {
  std::string scheme;
  std::string host;
  int port = 0;
  bool operator==(const UrlOrigin&) const = default;
};

// Parsed as the HTTP client parses what it sends, so the host compared is the host connected to.
// None for another scheme, an empty host or a text that does not parse.
std::optional<UrlOrigin> urlOrigin(std::string_view url);
std::optional<UrlOrigin> urlOrigin(GUri* uri);

}  // namespace qv
