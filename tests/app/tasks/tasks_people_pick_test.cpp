// Choosing people without the dialog: ids as text, the word match (also over texts folded once)
// and what a selection returns.
#include <gtest/gtest.h>

#include "app/tasks/tasks_people_pick.h"

namespace qv::tasks {
namespace {

// The records vary on purpose: ids as numbers and as text, one person without an email key and one
// whose email is null. Both kinds of id must come out as text, and neither missing email may
// disturb the matching.
const std::vector<Json> kPeople{{{"id", 1}, {"name", "Lan Anh"}, {"email", "lan.anh@example.vn"}},
                                {{"id", "2"}, {"name", "Trần Văn Đức"}},
                                {{"id", 3}, {"name", "Đức Anh"}, {"email", nullptr}}};

TEST(PeoplePickTest, WordsMatchNameAndEmailAndSelectionsKeepTheListsOrder) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"", {"1", "2", "3"}},      {"anh LAN", {"1"}}, {"duc", {"2", "3"}},          {"đức anh", {"3"}},
      {"example", {"1"}},         {"zz", {}},         {"anh\u00a0lan", {"1"}},     {" \tlan\nANH ", {"1"}},
      {"lan.anh@", {"1"}},        {"  ", {"1", "2", "3"}}};
  // One search object answers all the queries, and its answers are places in kPeople rather than
  // people, so they hold only for this same list in this order.
  const PeopleSearch search(kPeople);
  for (const auto& [query, ids] : cases) {
    std::vector<std::string> found;
    for (const Json& person : peopleMatching(kPeople, query)) found.push_back(personIdText(person));
    EXPECT_EQ(found, ids) << query;
    std::vector<std::string> searched;
    for (std::size_t place : search.matching(query)) searched.push_back(personIdText(kPeople[place]));
    EXPECT_EQ(searched, ids) << "the picker's search matches as the rule does: " << query;
  }
  // "99" belongs to nobody in the list, so chosenPeople leaves it out, yet it stays in the
  // selection itself.
  std::set<std::string> selection{"3", "99", "1"};
  std::vector<std::string> chosen;
  for (const Json& person : chosenPeople(kPeople, selection)) chosen.push_back(personIdText(person));
  EXPECT_EQ(chosen, (std::vector<std::string>{"1", "3"}));
  // Toggling works both ways: "99" is present and goes, "2" is absent and comes in.
  toggleSelection(selection, "99");
  toggleSelection(selection, "2");
  EXPECT_EQ(selection, (std::set<std::string>{"1", "2", "3"}));
  // A value that isn't an object has no id and gives empty text.
  EXPECT_EQ(personIdText(Json("x")), "");
}

}  // namespace
}  // namespace qv::tasks
