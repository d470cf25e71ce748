// One saved account with its login session, its JSON form and its identity.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_server_address.h"
#include "platform/json/platform_json.h"

namespace qv::core {

// Immutable by use: a change makes a new record. Fields in their stored order.
struct StoredSession {
  std::string baseUrl;  // normalised at login, ends in "/"
  std::string userId;
  std::string name;
  std::string email;
  std::optional<std::string> avatar;
  std::string legacyToken;  // used only while there is no refresh token
  std::string accessToken;
  std::string refreshToken;
  std::int64_t accessExpiresAt = 0;  // epoch milliseconds
  std::string sessionId;

  bool hasRefreshToken() const { return !refreshToken.empty(); }
  // The token every request presents.
  const std::string& token() const { return hasRefreshToken() ? accessToken : legacyToken; }
  // Opening it needs no new login.
  bool isUsable() const { return !baseUrl.empty() && !userId.empty() && !token().empty(); }
  ServerAddress server() const { return ServerAddress(baseUrl); }
  // ServerAddress::accountKey of the user id: the lower-case host, "|", the user id.
  std::string key() const { return server().accountKey(userId); }
  // ServerAddress::folderName of the user id: names the account's folders.
  std::string folderName() const { return server().folderName(userId); }

  // The ten keys in their fixed order.
  nlohmann::ordered_json toJson() const;
  // Missing or null keys take their defaults; a value of another type gives none.
  static std::optional<StoredSession> fromJson(const Json& object);

  // A copy with the tokens of an "auth" object (refresh and login answers): "expires_in" as an
  // integer (its text form; 3600 s when missing or not an integer), the expiry 30 s before the
  // end of that lifetime on qv::clock(), both tokens as text ("" when missing), "session_id"
  // kept when missing, and no legacy token.
  StoredSession withTokens(const Json& auth) const;

  bool operator==(const StoredSession&) const = default;
};

// What screens call the account: the name, or the e-mail when the name is empty.
std::string accountDisplayName(const StoredSession& account);

// The saved accounts in their order without the current one: same user id and same base URL
// text (a base URL written differently counts as another account).
std::vector<StoredSession> otherAccounts(const std::vector<StoredSession>& saved, const StoredSession& current);

// A legacy token as stored: "" for null, empty, "null" and "__secure__".
std::string cleanLegacyToken(const Json& value);

}  // namespace qv::core
