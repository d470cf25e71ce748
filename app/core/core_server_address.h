// Server addresses as people type them and as saved accounts keep them.
#pragma once

#include <string>

namespace qv::core {

// The vendor's server: the first start's server and the result for an empty input.
std::string defaultServerUrl();

// Trims; "" gives defaultServerUrl; "https://" is put in front unless an http(s) scheme is
// there (any letter case); an explicit port 0 is dropped; a final "/" is added.
std::string normalizeServerUrl(const std::string& input);

struct ServerAddress {
  std::string address;  // host, non-default port, path without trailing "/"
  std::string scheme;   // "http" or "https"
  bool operator==(const ServerAddress&) const = default;
};

// A text that parses with an authority gives its parts; anything else comes back trimmed,
// with "https".
ServerAddress splitServerAddress(const std::string& text);

// The address of splitServerAddress: what screens show as the account's server.
std::string serverAddressText(const std::string& text);

}  // namespace qv::core
