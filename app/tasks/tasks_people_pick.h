// Choosing people for task screens without the dialog: ids as text, the query match and the
// people a selection returns.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "app/core/core_desktop_words.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

// A person's "id" as text, so 7 and "7" are the same person.
std::string personIdText(const Json& person);
// Every word of the query (case and Vietnamese marks aside) in the name, a space and the email.
bool personMatches(const Json& person, const std::string& query);
// The people of the list that match, in the list's order.
std::vector<Json> peopleMatching(const std::vector<Json>& people, const std::string& query);
// The people of a list with their names and emails folded once, so that each new query of the
// picker only compares texts: a key costs little however many people the list holds. It matches
// as personMatches does.
class PeopleSearch {
 public:
  explicit PeopleSearch(const std::vector<Json>& people);
  // The places in the list of the people that match, in the list's order.
  std::vector<std::size_t> matching(const std::string& query) const;

 private:
  core::FoldedTexts texts_;
};
// The people of the list whose id is selected, in the list's order; unknown ids return nobody.
std::vector<Json> chosenPeople(const std::vector<Json>& people, const std::set<std::string>& selection);
// Adds an absent id, removes a present one.
void toggleSelection(std::set<std::string>& selection, const std::string& id);

}  // namespace qv::tasks
