// What the account page shows of the open account's session, never a token: the device
// session's id shortened and when the access token expires.
#pragma once

#include <cstdint>
#include <string>

namespace qv::settings {

// Ids of more than 10 characters show as "…" and their last 10 characters.
std::string deviceSessionText(const std::string& sessionId);

// "hết hạn HH:mm d/M" in local time (the prefix is shown in every language); 0 (no expiry given)
// reads "không hết hạn", translated.
std::string accessExpiryText(std::int64_t expiresAtMillis);

}  // namespace qv::settings
