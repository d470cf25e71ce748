/*
 * Turns person records into plain text and filters lists with it. The direct match and the
 * prepared search build their text through one helper, so both look at the same name and email.
 * Picking works on ids in text form, so a selection has to hold ids spelled the way personIdText
 * spells them.
 */
#include "app/tasks/tasks_people_pick.h"

#include <algorithm>

#include "app/core/core_desktop_words.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

namespace {

std::string fieldText(const Json& person, const char* key) {
  // A record that is not an object reads as empty text and never reaches value().
  return person.is_object() ? jsonTextForm(person.value(key, Json())) : std::string();
}

std::string searchedText(const Json& person) { return fieldText(person, "name") + " " + fieldText(person, "email"); }

}  // namespace

std::string personIdText(const Json& person) { return fieldText(person, "id"); }

bool personMatches(const Json& person, const std::string& query) {
  return core::matchesAllWords(searchedText(person), query);
}

namespace {

std::vector<std::string> searchedTexts(const std::vector<Json>& people) {
  std::vector<std::string> texts;
  texts.reserve(people.size());
  for (const Json& person : people) texts.push_back(searchedText(person));
  return texts;
}

}  // namespace

// Only texts are kept, so the places matching() returns refer to the list as it was ordered here;
// a changed list needs a new PeopleSearch.
PeopleSearch::PeopleSearch(const std::vector<Json>& people) : texts_(searchedTexts(people)) {}

std::vector<std::size_t> PeopleSearch::matching(const std::string& query) const { return texts_.matching(query); }

std::vector<Json> peopleMatching(const std::vector<Json>& people, const std::string& query) {
  std::vector<Json> out;
  for (const Json& person : people) {
    if (personMatches(person, query)) out.push_back(person);
  }
  return out;
}

std::vector<Json> chosenPeople(const std::vector<Json>& people, const std::set<std::string>& selection) {
  std::vector<Json> out;
  for (const Json& person : people) {
    if (selection.count(personIdText(person))) out.push_back(person);
  }
  return out;
}

void toggleSelection(std::set<std::string>& selection, const std::string& id) {
  // erase returns how many ids it removed, so 0 means the id was absent and has to be added.
  if (!selection.erase(id)) selection.insert(id);
}

}  // namespace qv::tasks
