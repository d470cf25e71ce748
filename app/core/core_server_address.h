// Server addresses: as people type them, as saved accounts keep them, and the one rule of which
// URLs belong to an account's server (only those get its token).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/http/platform_url_origin.h"

namespace qv::core {

// The vendor's server: the first start's server and the result for an empty input.
std::string defaultServerUrl();

// Trims; "" gives defaultServerUrl; "https://" is put in front unless an http(s) scheme is
// there (any letter case); an explicit port 0 is dropped; a final "/" is added.
std::string normalizeServerUrl(const std::string& input);

// What screens show of an address, and its scheme.
struct ServerAddressParts {
  std::string address;  // host, non-default port, path without trailing "/"
  std::string scheme;   // "http" or "https"
  bool operator==(const ServerAddressParts&) const = default;
};

// A text that parses with an authority gives its parts; anything else comes back trimmed,
// with "https".
ServerAddressParts splitServerAddress(const std::string& text);

// The address of splitServerAddress: what screens show as the account's server.
std::string serverAddressText(const std::string& text);

// The host of a URL in lower case, parsed leniently; "" when it does not parse.
std::string urlHostLower(const std::string& url);

// Where an http(s) URL leads (scheme, host, port with 80 and 443 filled in): the platform's one
// rule, which the HTTP client also applies to redirects.
using qv::UrlOrigin;
using qv::urlOrigin;

// One server's base URL as an account keeps it (normalised at login, ending in "/"), with what
// is derived from it.
class ServerAddress {
 public:
  explicit ServerAddress(std::string baseUrl);
  // What a person typed, normalised.
  static ServerAddress typed(const std::string& input) { return ServerAddress(normalizeServerUrl(input)); }

  // The base URL exactly as given.
  const std::string& base() const { return base_; }
  const std::optional<UrlOrigin>& origin() const { return origin_; }
  // The base, one "/", then the path without its leading "/"; the path alone without a base.
  std::string join(std::string_view path) const;
  // urlHostLower of the base.
  std::string host() const { return urlHostLower(base_); }
  // The url leads to this server's scheme, host and port (false when either has no origin).
  bool sameOrigin(std::string_view url) const;
  // An account's identity: host(), "|", the user id. Scheme, port and path do not count.
  std::string accountKey(const std::string& userId) const;
  // Names an account's folders: serverAddressText, "_", the user id; every character outside
  // A-Z, a-z, 0-9, ".", "_" and "-" becomes one "_".
  std::string folderName(const std::string& userId) const;

 private:
  std::string base_;
  std::optional<UrlOrigin> origin_;
};

}  // namespace qv::core
