// The people the people picker offers: how the server's employee and contact lists read as
// candidates, where each list is cached, how they are searched and what a confirmed choice
// returns.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/core_enums.h"
#include "app/server/server_outcome.h"
#include "platform/json/platform_json.h"

namespace qv::server {
class ApiClient;
}

namespace qv::chat {

using PickerMode = core::new_conversation::FormKind;

struct MemberCandidate {
  std::string id;
  std::string name;
  std::optional<std::string> subtitle;   // e-mail, phone or role
  std::optional<std::string> avatarUrl;  // absolute
  std::optional<std::string> group;      // the contact group it was listed under
  bool online = false;
  bool operator==(const MemberCandidate&) const = default;
};

struct MemberPickResult {
  std::vector<std::string> userIds;  // in the order they were chosen
  std::optional<std::string> groupName;
  bool operator==(const MemberPickResult&) const = default;
};

// The setting that keeps the last answer of the mode's list without a search.
const char* memberCandidatesCacheKey(PickerMode mode);

// The mode's list from the server: the employees, or for adding members (and for any search)
// the chat contacts.
void loadMemberCandidates(const server::ApiClient& api, PickerMode mode, std::optional<std::string> searchQuery,
                          server::OutcomeCallback done);

// The employees, then the contacts of each group not listed before, sorted by folded name; none
// when "employees" or "groups" is there but not a list. Relative avatars are made absolute on
// baseUrl.
std::optional<std::vector<MemberCandidate>> parseMemberCandidates(const Json& answer, const std::string& baseUrl);

// The avatar's address: none for an empty value or one that names "no-avatar", an http(s)
// address as it is, anything else on the account's server.
std::optional<std::string> resolveCandidateAvatar(const Json& value, const std::string& baseUrl);

// What the picker's text filter searches: the folded name, a space and the folded subtitle.
std::string candidateSearchText(const MemberCandidate& candidate);

// The last space-separated word of a name (the name itself when it has none).
std::string lastNameWord(const std::string& name);
// The name of a group nobody named: the last words of the first three chosen names, ", " apart.
std::string defaultGroupName(const std::vector<std::string>& chosenNames);

}  // namespace qv::chat
