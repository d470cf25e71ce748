#include "app/tasks/tasks_people_pick.h"

#include "app/core/core_desktop_words.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

namespace {

std::string fieldText(const Json& person, const char* key) {
  return person.is_object() ? jsonTextForm(person.value(key, Json())) : std::string();
}

}  // namespace

std::string personIdText(const Json& person) { return fieldText(person, "id"); }

bool personMatches(const Json& person, const std::string& query) {
  return core::matchesAllWords(fieldText(person, "name") + " " + fieldText(person, "email"), query);
}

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
  if (!selection.erase(id)) selection.insert(id);
}

}  // namespace qv::tasks
