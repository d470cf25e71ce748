// What the task detail derives from a task answer and reads from what the user typed.
#include <gtest/gtest.h>

#include "app/tasks/tasks_detail_values.h"

namespace qv::tasks {
namespace {

// Unlike the create form's request, which leaves zero hours out, parseHoursInput accepts "0" as
// 0.0. Negative numbers, "inf" and a number followed by text give nullopt. For display, hoursText
// treats zero as nothing to show.
TEST(TaskDetailRules, TypedHoursAndTagsReadAsTheServerTakesThem) {
  struct Hours {
    const char* typed;
    std::optional<double> read;
  } hours[] = {{"1,5", 1.5}, {" 2.5 ", 2.5}, {"0", 0.0}, {"-1", std::nullopt}, {"abc", std::nullopt},
               {"", std::nullopt}, {"3giờ", std::nullopt}, {"inf", std::nullopt}};
  for (const Hours& c : hours) EXPECT_EQ(parseHoursInput(c.typed), c.read) << c.typed;
  EXPECT_EQ(hoursText(3), std::optional<std::string>("3 giờ"));
  EXPECT_EQ(hoursText(2.5), std::optional<std::string>("2.5 giờ"));
  EXPECT_EQ(hoursText(0), std::nullopt);
  EXPECT_EQ(splitTagsInput(" bug , ,feature,  urgent ,"), (std::vector<std::string>{"bug", "feature", "urgent"}));
  EXPECT_TRUE(splitTagsInput("  ").empty());
}

TEST(TaskDetailRules, TheAnswerGivesTheStatusFlowThePendingChangeAndTheRights) {
  const Json statuses = Json::array({{{"code", "todo"}, {"name", "Cần làm"}},
                                     {{"code", 7}, {"name", "Huỷ"}, {"is_cancelled", true}},
                                     {{"code", "done"}, {"name", "Xong"}, {"is_completed", true}}});
  // Ids and codes arrive as text, whole numbers or doubles and are compared as text, so project_id
  // 3.0 reads as "3". The checklist's "x" is no object and is dropped. Priority and difficulty are
  // missing, which gives the levels 2 and 1.
  Json answer{{"task",
               {{"status", "gone"},
                {"status_display", "Cũ"},
                {"status_color", "#123456"},
                {"pending_approval_status_code", ""},
                {"checklist", Json::array({{{"id", 1}, {"kind", "check"}}, "x", {{"id", "2"}, {"kind", "volume"}}})},
                {"tags", Json::array({"a", "", 5})},
                {"project_id", 3.0}}},
              {"task_statuses", statuses},
              {"allowed_statuses", Json::array({"7", "ghost", "done"})},
              {"checklist_item_indices", Json::array({1})}};
  TaskDetailValues v = TaskDetailValues::derive(answer, Json{{"id", 9}});
  EXPECT_EQ(v.currentStatus.value("name", ""), "Cũ") << "a status outside the workflow keeps the task's own";
  ASSERT_EQ(v.allowedStatuses.size(), 2u) << "the unknown code is dropped; 7 and \"7\" are one";
  // Of the allowed codes "7", "ghost" and "done", the unknown one is gone and 7 cancels the task,
  // which leaves "done" as the next step.
  EXPECT_EQ(v.nextStep()->value("name", ""), "Xong") << "a cancelling status is never the next step";
  EXPECT_EQ(v.checklist.size(), 2u);
  EXPECT_TRUE(v.resultsNeeded) << "an item measures work";
  EXPECT_EQ(v.tags, (std::vector<std::string>{"a", "5"}));
  EXPECT_EQ(v.projectId, "3");
  EXPECT_EQ(v.priority->level, 2);
  EXPECT_EQ(v.difficulty->level, 1);

  // The results answer decides an item it lists, even against the task's rights.
  const Json results{{"checklist", Json::array({{{"id", 2}, {"can_work", false}}})}};
  v.canEdit = true;
  EXPECT_FALSE(v.canWorkChecklistItem(v.checklist[1], 1, results));
  v.canEdit = false;
  EXPECT_TRUE(v.canWorkChecklistItem(v.checklist[1], 1)) << "index 1 is mine";
  EXPECT_FALSE(v.canWorkChecklistItem(v.checklist[0], 0));
  v.results = results;
  EXPECT_FALSE(v.canWorkChecklistItem(v.checklist[1], 1)) << "the answer the panel read decides";

  // The task's own results: the answer's "task_level" when it has one, else "can_edit".
  struct Level {
    Json results;
    bool canEdit;
    bool canWork;
  } levels[] = {{Json::object(), true, true},
                {{{"task_level", {{"can_work", false}}}}, true, false},
                {{{"task_level", {{"can_work", true}}}}, false, true},
                {{{"task_level", "web"}}, false, false}};
  // Only an object under "task_level" counts as an answer. The text "web" is ignored, and the
  // task's own canEdit decides.
  for (const Level& l : levels) {
    v.results = l.results;
    v.canEdit = l.canEdit;
    EXPECT_EQ(v.canWorkTaskResults(), l.canWork) << l.results.dump();
  }

  // A waiting change closes the moves; only a listed approver may decide it.
  answer["task"]["pending_approval_status_code"] = "done";
  // An empty pending code meant no waiting change; this one closes the moves. The ids are mixed
  // again: 9.0 in the list matches the user's "9", while user 5 is in neither entry.
  answer["task"]["pending_approval_approver_ids"] = Json::array({9.0, "4"});
  v = TaskDetailValues::derive(answer, Json{{"id", "9"}, {"is_admin", true}});
  EXPECT_FALSE(v.movesOpen());
  EXPECT_EQ(v.nextStep(), std::nullopt);
  EXPECT_TRUE(v.approver);
  v = TaskDetailValues::derive(answer, Json{{"id", 5}, {"is_admin", true}});
  EXPECT_FALSE(v.approver) << "an administrator outside the list";
}

TEST(TaskDetailRules, ADeadlineWithoutATimeShowsItsDayAlone) {
  // Midnight stands for "no time given", so 00:00 is left out of the text and any other time is
  // put before the day.
  struct Case {
    core::CalendarDateTime at;
    const char* text;
  } cases[] = {{{{2026, 12, 22}, {0, 0}}, "Thứ Ba 22/12/2026"}, {{{2026, 12, 22}, {9, 30}}, "09:30 · Thứ Ba 22/12/2026"}};
  for (const Case& c : cases) EXPECT_EQ(dueDateText(c.at), c.text);
}

}  // namespace
}  // namespace qv::tasks
