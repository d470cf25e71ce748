// Choosing people for task screens without the dialog: ids as text, the query match and the
// people a selection returns.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::tasks {

// A person's "id" as text, so 7 and "7" are the same person.
std::string personIdText(const Json& person);
// Every word of the query (case and Vietnamese marks aside) in the name, a space and the email.
bool personMatches(const Json& person, const std::string& query);
// The people of the list that match, in the list's order.
std::vector<Json> peopleMatching(const std::vector<Json>& people, const std::string& query);
// The people of the list whose id is selected, in the list's order; unknown ids return nobody.
std::vector<Json> chosenPeople(const std::vector<Json>& people, const std::set<std::string>& selection);
// Adds an absent id, removes a present one.
void toggleSelection(std::set<std::string>& selection, const std::string& id);

}  // namespace qv::tasks
