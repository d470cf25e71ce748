/*
 * Turns a saved account into JSON and back, and derives new records from login answers. fromJson
 * rejects an object only for a wrongly typed value, so {} loads as an empty session; whether a
 * record can be opened is left to isUsable. withTokens works on a copy, so new tokens take effect
 * only where the caller keeps the returned record.
 */
#include "app/core/core_stored_session.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/clock/platform_clock.h"

namespace qv::core {
namespace {

// Reads one text field: missing or null is the default; another type fails the record.
bool readText(const Json& object, const char* key, std::string& out) {
  // Returning true without touching out leaves the field's default from StoredSession in place.
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// A value as text: strings as they are, other values in their JSON form.
std::string textOf(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// A whole decimal number with an optional sign and surrounding blanks; none otherwise.
std::optional<std::int64_t> parseInteger(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::nullopt;
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  std::size_t i = first;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  // A sign alone leaves no digits and gives none.
  if (i > last) return std::nullopt;
  std::int64_t value = 0;
  for (; i <= last; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    // Tested before multiplying, as signed overflow is undefined. After 922337203685477580, a
    // further 7 still fits the maximum, while an 8 gives none.
    if (value > (std::numeric_limits<std::int64_t>::max() - (c - '0')) / 10) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

// Lifetime of an access token when the answer names none.
constexpr std::int64_t kDefaultLifetimeSeconds = 3600;
// The stored expiry lies this far before the server's, so a token is never used at its edge.
constexpr std::int64_t kExpiryMarginMs = 30'000;

}  // namespace

nlohmann::ordered_json StoredSession::toJson() const {
  nlohmann::ordered_json out;
  out["base_url"] = baseUrl;
  out["user_id"] = userId;
  out["name"] = name;
  out["email"] = email;
  // Without an avatar the key is still written, as null, which fromJson reads back as none.
  out["avatar"] = avatar ? nlohmann::ordered_json(*avatar) : nlohmann::ordered_json(nullptr);
  out["legacy_token"] = legacyToken;
  out["access_token"] = accessToken;
  out["refresh_token"] = refreshToken;
  out["access_expires_at"] = accessExpiresAt;
  out["session_id"] = sessionId;
  return out;
}

std::optional<StoredSession> StoredSession::fromJson(const Json& object) {
  if (!object.is_object()) return std::nullopt;
  StoredSession s;
  if (!readText(object, "base_url", s.baseUrl) || !readText(object, "user_id", s.userId) ||
      !readText(object, "name", s.name) || !readText(object, "email", s.email) ||
      !readText(object, "legacy_token", s.legacyToken) ||
      !readText(object, "access_token", s.accessToken) ||
      !readText(object, "refresh_token", s.refreshToken) ||
      !readText(object, "session_id", s.sessionId)) {
    return std::nullopt;
  }
  if (auto it = object.find("avatar"); it != object.end() && !it->is_null()) {
    if (!it->is_string()) return std::nullopt;
    s.avatar = it->get<std::string>();
  }
  if (auto it = object.find("access_expires_at"); it != object.end() && !it->is_null()) {
    if (it->is_number_integer()) {
      s.accessExpiresAt = it->get<std::int64_t>();
    } else if (it->is_number_float() && std::isfinite(it->get<double>())) {
      // The fraction is cut toward zero: 1500.9 is kept as 1500.
      s.accessExpiresAt = static_cast<std::int64_t>(std::trunc(it->get<double>()));
    } else {
      return std::nullopt;
    }
  }
  return s;
}

StoredSession StoredSession::withTokens(const Json& auth) const {
  StoredSession next = *this;
  std::int64_t lifetime = kDefaultLifetimeSeconds;
  if (auth.is_object()) {
    if (const auto it = auth.find("expires_in"); it != auth.end()) {
      // Both 3600 and "3600" count; 3600.5 or null becomes a text that is no integer and takes the
      // default.
      lifetime = parseInteger(textOf(*it)).value_or(kDefaultLifetimeSeconds);
    }
  }
  // Far-off lifetimes saturate instead of overflowing.
  constexpr std::int64_t kMaxSeconds = std::numeric_limits<std::int64_t>::max() / 4000;
  // The bound times 1000 is about a quarter of the 64-bit range, so adding the clock still fits.
  lifetime = std::clamp(lifetime, -kMaxSeconds, kMaxSeconds);
  // With the clock at 1000000 and a lifetime of 3600 this gives 1000000 + 3600000 - 30000 =
  // 4570000. A lifetime under 30 seconds gives a time already past.
  next.accessExpiresAt = qv::nowMillis() + lifetime * 1000 - kExpiryMarginMs;

  auto text = [&](const char* key) -> std::optional<std::string> {
    if (!auth.is_object()) return std::nullopt;
    const auto it = auth.find(key);
    if (it == auth.end() || it->is_null()) return std::nullopt;
    return textOf(*it);
  };
  // The old tokens are not carried over: an answer without "refresh_token" leaves none, and as the
  // legacy token is cleared below, token() is then empty and isUsable false.
  next.accessToken = text("access_token").value_or("");
  next.refreshToken = text("refresh_token").value_or("");
  if (auto sessionId = text("session_id")) next.sessionId = std::move(*sessionId);
  next.legacyToken.clear();
  return next;
}

std::string cleanLegacyToken(const Json& value) {
  if (value.is_null()) return "";
  const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
  // The two marker words are compared exactly, letter case included; a number such as 12 is kept
  // as "12".
  return text == "null" || text == "__secure__" ? "" : text;
}

std::string accountDisplayName(const StoredSession& account) {
  return account.name.empty() ? account.email : account.name;
}

std::vector<StoredSession> otherAccounts(const std::vector<StoredSession>& saved, const StoredSession& current) {
  std::vector<StoredSession> others;
  for (const StoredSession& account : saved) {
    // Tokens and names play no part, so a saved record with older tokens still counts as the
    // current account.
    if (account.userId == current.userId && account.baseUrl == current.baseUrl) continue;
    others.push_back(account);
  }
  return others;
}

}  // namespace qv::core
