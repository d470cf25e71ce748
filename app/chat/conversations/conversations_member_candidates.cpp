/*
 * Requests the people a picker can offer and turns the server's JSON into one list without
 * repeated ids, sorted by name. Loading only chooses the request and passes the callback on;
 * parsing is a separate step on the answer, so it works on whatever answer the caller holds. The
 * small JSON readers accept missing and null fields alike, and the remaining functions derive
 * search text and group names from the parsed names.
 */
#include "app/chat/conversations/conversations_member_candidates.h"

#include <algorithm>

#include "app/core/core_desktop_words.h"
#include "app/core/core_server_address.h"
#include "app/core/core_text_trim.h"
#include "app/server/server_api_client.h"

namespace qv::chat {

namespace {

// Strings lose their JSON quotes and other values are written as JSON, so an id sent as 42 or as
// "42" becomes the same text and matches when duplicates are sought.
std::string candidateTextForm(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// The first of keys whose value is not null, in its text form.
std::optional<std::string> firstText(const Json& object, std::initializer_list<const char*> keys) {
  // Only a missing or null value moves on to the next key; an empty string counts as found and
  // ends the search.
  for (const char* key : keys) {
    auto found = object.find(key);
    if (found != object.end() && !found->is_null()) return candidateTextForm(*found);
  }
  return std::nullopt;
}

// Missing or null means there is no list, which is allowed. The flag is only ever raised here, so
// one variable can gather the result of several calls.
const Json* listField(const Json& root, const char* key, bool& malformed) {
  auto found = root.find(key);
  if (found == root.end() || found->is_null()) return nullptr;
  if (!found->is_array()) malformed = true;
  return found->is_array() ? &*found : nullptr;
}

bool isOnline(const Json& person) {
  auto found = person.find("is_online");
  return found != person.end() && found->is_boolean() && found->get<bool>();
}

bool hasId(const Json& person) { return person.is_object() && person.contains("id") && !person["id"].is_null(); }

}  // namespace

const char* memberCandidatesCacheKey(PickerMode mode) {
  return mode == PickerMode::addMembers ? "contacts.cache" : "employees.cache";
}

void loadMemberCandidates(const server::ApiClient& api, PickerMode mode, std::optional<std::string> searchQuery,
                          server::OutcomeCallback done) {
  // An empty search text still counts as a search, because only the presence of the optional is
  // tested; such a call goes to the contacts.
  if (mode != PickerMode::addMembers && !searchQuery) {
    api.callForm("get_company_employees", {{"exclude_with_conversation", "false"}}, std::move(done));
    return;
  }
  server::FormFields fields = {{"exclude_existing", "false"}};
  if (searchQuery) fields.emplace_back("search_query", *searchQuery);
  api.callForm("get_chat_contacts", fields, std::move(done));
}

std::optional<std::string> resolveCandidateAvatar(const Json& value, const std::string& baseUrl) {
  const std::string text = value.is_null() ? std::string() : core::trimmedText(candidateTextForm(value));
  if (text.empty() || text.find("no-avatar") != std::string::npos) return std::nullopt;
  if (text.starts_with("http://") || text.starts_with("https://")) return text;
  return core::ServerAddress(baseUrl).join(text);
}

std::optional<std::vector<MemberCandidate>> parseMemberCandidates(const Json& answer, const std::string& baseUrl) {
  // The lists may sit inside a "data" object or directly in the answer; a "data" that is not an
  // object leaves the answer itself as the root.
  const Json& root = answer.is_object() && answer.contains("data") && answer["data"].is_object() ? answer["data"] : answer;
  // An answer that is no object yields an empty list, while a field of the wrong kind yields none,
  // so the caller can tell the two apart.
  if (!root.is_object()) return std::vector<MemberCandidate>{};
  bool malformed = false;
  const Json* employees = listField(root, "employees", malformed);
  const Json* groups = listField(root, "groups", malformed);
  if (malformed) return std::nullopt;
  std::vector<MemberCandidate> people;
  // Keeps ids unique. A repeated employee overwrites the earlier entry in its position, whereas a
  // contact never overwrites: id 7 listed as employee and contact keeps the employee's entry,
  // without a group.
  const auto place = [&people](MemberCandidate person, bool replace) {
    auto found = std::find_if(people.begin(), people.end(), [&](const MemberCandidate& p) { return p.id == person.id; });
    if (found == people.end()) {
      people.push_back(std::move(person));
    } else if (replace) {
      *found = std::move(person);
    }
  };
  for (const Json& person : employees ? *employees : Json::array()) {
    if (!hasId(person)) continue;
    MemberCandidate candidate;
    candidate.id = candidateTextForm(person["id"]);
    // The "?" stands in only when all three fields are missing or null.
    candidate.name = core::trimmedText(firstText(person, {"display_name", "name", "username"}).value_or("?"));
    candidate.subtitle = firstText(person, {"email", "phone"});
    candidate.avatarUrl = resolveCandidateAvatar(person.value("avatar", Json()), baseUrl);
    candidate.online = isOnline(person);
    place(std::move(candidate), true);
  }
  for (const Json& group : groups ? *groups : Json::array()) {
    if (!group.is_object() || !group.contains("contacts") || !group["contacts"].is_array()) continue;
    const std::optional<std::string> label = firstText(group, {"label"});
    for (const Json& person : group["contacts"]) {
      if (!hasId(person)) continue;
      MemberCandidate candidate;
      candidate.id = candidateTextForm(person["id"]);
      candidate.name = core::trimmedText(firstText(person, {"name", "phone"}).value_or("?"));
      const Json email = person.value("email", Json());
      // An empty e-mail falls through to the phone or role here, unlike the employees' subtitle,
      // which takes the first value that is not null.
      candidate.subtitle = email.is_string() && !email.get<std::string>().empty() ? email.get<std::string>()
                                                                                  : firstText(person, {"phone", "role_label"});
      const Json avatar = person.contains("avatar") && !person["avatar"].is_null() ? person["avatar"] : person.value("image", Json());
      candidate.avatarUrl = resolveCandidateAvatar(avatar, baseUrl);
      candidate.group = label;
      candidate.online = isOnline(person);
      place(std::move(candidate), false);
    }
  }
  // The sort is stable, so people with equal folded names keep their order of arrival, employees
  // before contacts.
  std::stable_sort(people.begin(), people.end(), [](const MemberCandidate& a, const MemberCandidate& b) {
    return core::foldSearchText(a.name) < core::foldSearchText(b.name);
  });
  return people;
}

std::string candidateSearchText(const MemberCandidate& candidate) {
  return core::foldSearchText(candidate.name) + " " + (candidate.subtitle ? core::foldSearchText(*candidate.subtitle) : "");
}

std::string lastNameWord(const std::string& name) {
  // Trimming comes first, as a trailing space would otherwise leave an empty last word: "Nguyễn
  // Văn An " gives "An".
  const std::string clean = core::trimmedText(name);
  const auto space = clean.find_last_of(' ');
  return space == std::string::npos ? clean : clean.substr(space + 1);
}

std::string defaultGroupName(const std::vector<std::string>& chosenNames) {
  std::string name;
  // "Trần Thị Bình", "Lê Cường", "An" and a fourth name give "Bình, Cường, An"; no names give an
  // empty text.
  for (std::size_t i = 0; i < chosenNames.size() && i < 3; ++i) name += (i ? ", " : "") + lastNameWord(chosenNames[i]);
  return name;
}

}  // namespace qv::chat
