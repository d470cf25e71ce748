// The checklist of a task being written, without its views: moving lines and the quick add.
#include <gtest/gtest.h>

#include "app/tasks/tasks_checklist_draft.h"

namespace qv::tasks {
namespace {

// Runs the draft list's move and quick-add rules on one-letter titles, so that a whole order reads
// as a short string.
TEST(ChecklistDraftTest, MovingAndQuickAddingLines) {
  auto lines = [](std::initializer_list<const char*> titles) {
    ChecklistDraftList list;
    for (const char* t : titles) list.push_back(newDraftLine(t));
    return list;
  };
  auto titles = [](const ChecklistDraftList& list) {
    std::string out;
    for (const auto& line : list) out += line->title;
    return out;
  };
  struct Case {
    // to names a gap counted before the line is taken out: in "abc", 0 to 3 gives "bca", and 0 to
    // 1 changes nothing. An index out of range, 5 or 9, leaves the list as it was.
    std::size_t from, to;
    const char* order;
  } cases[] = {{0, 3, "bca"}, {2, 0, "cab"}, {0, 1, "abc"}, {1, 1, "abc"}, {0, 2, "bac"}, {5, 0, "abc"}, {0, 9, "abc"}};
  for (const Case& c : cases) {
    ChecklistDraftList list = lines({"a", "b", "c"});
    moveDraftLine(list, c.from, c.to);
    EXPECT_EQ(titles(list), c.order) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(quickAddTitles("a\n\n b \n"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(quickAddTitles("x\r\ny"), (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(quickAddTitles("  \n\t").empty());
}

}  // namespace
}  // namespace qv::tasks
