// The rules behind the checklist's actions: where a tick leads, which item of a freshly read
// task an action meant, the lists the whole-list saves send, and how an approval reads.
#include <gtest/gtest.h>

#include "app/tasks/tasks_checklist_actions.h"

namespace qv::tasks {
namespace {

// Checks the checklist's plain rules on hand-built Json, with no window and no server: where a
// tick leads, the search of a fresh list, the bodies of the whole-list saves and the approval
// readings. The tests share no state, so they can run alone and in any order. Their tables put a
// label or the tested value into the failure message, since a loop reports one source line for all
// its rows. The save test also ties two functions together: an edit must leave the neighbour item
// just as a removal does.
TEST(ChecklistActionRules, ATickLeadsByTheItemsKindAndResults) {
  struct Case {
    const char* what;
    // target and result_count are read as numbers. With target 3, a count of 1 still asks for a
    // result and a count of 3 lets the tick toggle; the text "5" counts as 0, so a target of 2 is
    // not met.
    Json item;
    // The state the tick asks for, not the one the item holds: the two untick rows pass false with
    // an item whose completed is true.
    bool completed;
    // Matters only where the tick cannot simply toggle: input 1 of 3 gives enterResult with true
    // and notMine with false, while the plain tick and the unticked input toggle even with false.
    bool mayWork;
    ChecklistTick plan;
  } cases[] = {
      {"plain tick", {{"kind", "check"}}, true, false, ChecklistTick::toggle},
      {"volume ticked", {{"kind", "volume"}, {"target", 120}}, true, true, ChecklistTick::measuredHint},
      {"volume unticked", {{"kind", "volume"}, {"completed", true}}, false, true, ChecklistTick::toggle},
      {"inspection ticked", {{"kind", "inspect"}}, true, true, ChecklistTick::measuredHint},
      {"volume ticked, not mine: no record button to point at", {{"kind", "volume"}, {"target", 120}}, true, false,
       ChecklistTick::notMine},
      {"input 1 of 3", {{"kind", "input"}, {"target", 3}, {"result_count", 1}}, true, true, ChecklistTick::enterResult},
      {"input 1 of 3, not mine", {{"kind", "input"}, {"target", 3}, {"result_count", 1}}, true, false,
       ChecklistTick::notMine},
      {"input 3 of 3", {{"kind", "input"}, {"target", 3}, {"result_count", 3}}, true, true, ChecklistTick::toggle},
      {"count as text reads 0", {{"kind", "action"}, {"target", 2}, {"result_count", "5"}}, true, true,
       ChecklistTick::enterResult},
      {"input unticked", {{"kind", "input"}, {"target", 3}, {"completed", true}}, false, false, ChecklistTick::toggle},
  };
  for (const Case& c : cases) EXPECT_EQ(planChecklistTick(c.item, c.completed, c.mayWork), c.plan) << c.what;
}

TEST(ChecklistActionRules, TheFreshListIsSearchedByIdAndATitleOnlyInPlace) {
  const std::vector<Json> fresh{{{"id", 9}, {"title", "Mới của đồng nghiệp"}},
                                {{"id", "4"}, {"title", "Đổi tên rồi"}},
                                {{"title", "Chưa có mã"}}};
  EXPECT_EQ(findChecklistItem(fresh, Json{{"id", 4}, {"title", "Cũ"}}, 0), std::optional<std::size_t>(1))
      << "7 and \"7\" are one id; the title may have changed";
  // Index 1 holds an item, yet id 5 is nowhere in the list: the place is no fallback for an item
  // that has an id.
  EXPECT_EQ(findChecklistItem(fresh, Json{{"id", 5}}, 1), std::nullopt) << "removed meanwhile";
  EXPECT_EQ(findChecklistItem(fresh, Json{{"title", "Chưa có mã"}}, 2), std::optional<std::size_t>(2));
  EXPECT_EQ(findChecklistItem(fresh, Json{{"title", "Chưa có mã"}}, 1), std::nullopt) << "moved, so unsure";
}

TEST(ChecklistActionRules, WholeListSavesKeepOtherItemsAndDropPreviews) {
  const std::vector<Json> list{{{"id", 1}, {"title", "A"}, {"cl_docs_preview", Json::array({{{"title", "x"}}})}},
                               {{"id", 2},
                                {"title", "B"},
                                {"completed", true},
                                {"approval_status", "approved"},
                                {"rejection_count", 2},
                                {"cl_docs_preview", Json::array()}}};
  const Json added = checklistWithAdded(list, "C");
  // Stops the test on a short list, because the const operator[] below does not check its range.
  ASSERT_EQ(added.size(), 3u);
  EXPECT_FALSE(added[0].contains("cl_docs_preview"));
  // Compared as a whole object, so an id or an order on the new item would fail here.
  EXPECT_EQ(added[2], (Json{{"title", "C"}, {"completed", false}}));

  // The whole list is compared: the item that is left keeps its approval fields, loses its preview
  // and gets no order key.
  EXPECT_EQ(checklistWithout(list, 0), Json::array({{{"id", 2},
                                                     {"title", "B"},
                                                     {"completed", true},
                                                     {"approval_status", "approved"},
                                                     {"rejection_count", 2}}}));

  ChecklistDraftItem draft = ChecklistDraftItem::fromJson(list[1]);
  draft.title = "  B sửa ";
  const Json edited = checklistWithEdited(list, 1, draft);
  EXPECT_EQ(edited[1].value("title", ""), "B sửa");
  EXPECT_EQ(edited[1].value("completed", false), true) << "the draft says false; the item was done";
  EXPECT_EQ(edited[1].value("approval_status", ""), "approved");
  EXPECT_EQ(edited[1].value("id", 0), 2);
  // The order is the index passed in, 1; the fallback -1 would show that the key is missing.
  EXPECT_EQ(edited[1].value("order", -1), 1);
  EXPECT_FALSE(edited[1].contains("cl_docs_preview"));
  EXPECT_EQ(edited[0], checklistWithout(list, 1)[0]);
}

TEST(ChecklistActionRules, ApprovalStatesAndRejectionCountsRead) {
  struct Count {
    Json value;
    int read;
  } counts[] = {{2, 2}, {"3", 3}, {" 4 ", 4}, {"hai", 0}, {"2x", 0}, {Json(), 0}, {-1, 0}, {2.0, 2}};
  // Text counts when all of it, once trimmed, is a number: " 4 " gives 4, but "2x" gives 0 rather
  // than 2. Null and -1 read as 0, and 2.0 reads as 2.
  for (const Count& c : counts) EXPECT_EQ(rejectionCount(Json{{"rejection_count", c.value}}), c.read) << c.value.dump();

  EXPECT_EQ(checklistApproval(Json{{"approval_status", "pending"}}), ChecklistApproval::pending);
  EXPECT_EQ(checklistApproval(Json{{"approval_status", "approved"}}), ChecklistApproval::approved);
  EXPECT_EQ(checklistApproval(Json{{"approval_status", "rejected"}}), ChecklistApproval::rejected);
  EXPECT_EQ(checklistApproval(Json{{"approval_status", Json()}}), ChecklistApproval::none);
  EXPECT_FALSE(checklistTickOpen(Json{{"approval_status", "pending"}}, true)) << "not even for the manager";
  EXPECT_FALSE(checklistTickOpen(Json{{"approval_status", "approved"}}, true));
  EXPECT_TRUE(checklistTickOpen(Json{{"approval_status", "rejected"}}, true)) << "ticked again after a rejection";
  // With no status in the item, false as the second argument is enough to keep the tick shut.
  EXPECT_FALSE(checklistTickOpen(Json::object(), false));
}

}  // namespace
}  // namespace qv::tasks
