// The create forms' rules without widgets: the bodies of "create", "create_project" and
// "create_project_from_template", their validation, templates poured into a task and emptying
// the task form for the next one.
#include <gtest/gtest.h>

#include "app/tasks/tasks_create_project.h"
#include "app/tasks/tasks_create_task.h"

namespace qv::tasks {
namespace {

// The acting user that selectProject and fillFromTemplate take as the fallback approver. The id is
// a number here, yet a request carries it as text: as an approver it goes out as "9".
const Json kMe{{"id", 9}, {"name", "Tôi"}};

// Builds the draft through opened(), as an opener does, with at most a project preset. The title
// is padded, so a request made from it also shows the trimming: "  Việc A  " is sent as "Việc A".
// Passing nullopt gives a draft that validation refuses for its missing project.
CreateTaskDraft draftIn(std::optional<std::string> project) {
  CreateTaskDraft draft = CreateTaskDraft::opened({std::move(project), std::nullopt, std::nullopt, std::nullopt});
  draft.title = "  Việc A  ";
  return draft;
}

// A checklist line without an approver, so needsApproval alone makes a line that validation
// refuses until someone is named. The title is kept as given, blanks included, because trimming
// and dropping empty lines happen when the draft is validated or sent.
std::shared_ptr<ChecklistDraftItem> line(const char* title, bool needsApproval = false) {
  auto item = newDraftLine(title);
  item->needsApproval = needsApproval;
  return item;
}

// The second argument of createParams says whether the project is a construction one and picks the
// type when none was chosen: "normal" for false, "site" for true. Comparing the whole object also
// fails on an extra key, which is how the absent status, due date and description are checked.
TEST(CreateTaskRulesTest, APlainTaskSendsItsDefaultsAndNoStatus) {
  const Json params = draftIn("5").createParams("", false);
  EXPECT_EQ(params, Json::parse(R"({"title":"Việc A","project_id":"5","priority":2,"difficulty_score":1,"task_type":"normal"})"));
  // Presets from the opener go along; a due brings the reminder keys only while it is set.
  CreateTaskDraft preset = CreateTaskDraft::opened({"5", core::CalendarDateTime{{2026, 12, 20}, {17, 0}}, "77", "todo"});
  preset.title = "B";
  preset.reminder = true;
  Json withDue = preset.createParams("<p>x</p>", true);
  EXPECT_EQ(withDue.value("status", ""), "todo");
  EXPECT_EQ(withDue.value("parent_task_id", ""), "77");
  EXPECT_EQ(withDue.value("description", ""), "<p>x</p>");
  EXPECT_EQ(withDue.value("due_date", ""), "2026-12-20T17:00:00");
  EXPECT_EQ(withDue.value("reminder_days_before", 0), 1);
  EXPECT_EQ(withDue.value("task_type", ""), "site") << "a construction project's default type";
  // The reminder flag stays true here; removing the due date alone must take the reminder keys out
  // of the request, since a reminder counts days back from a due date.
  preset.due.reset();
  EXPECT_FALSE(preset.createParams("", true).contains("reminder_enabled"));
}

// Hours accept a comma as the decimal mark, so "1,5" is sent as 1.5. Zero, text, nothing at all or
// a second comma leaves the key out instead of raising an error.
TEST(CreateTaskRulesTest, HoursTagsAndPeopleAreReadAsWritten) {
  struct Case {
    const char* hours;
    Json sent;  // null: not sent
  } cases[] = {{"1,5", 1.5}, {" 2 ", 2.0}, {"0", nullptr}, {"abc", nullptr}, {"", nullptr}, {"1,2,3", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hours);
    CreateTaskDraft draft = draftIn("5");
    draft.hours = c.hours;
    const Json params = draft.createParams("", false);
    // A missing key is turned into null so one comparison serves both kinds of case. The
    // contains() check must come first, because operator[] on a const object may not be given a
    // key that is absent.
    EXPECT_EQ(params.contains("estimated_hours") ? params["estimated_hours"] : Json(), c.sent);
  }
  CreateTaskDraft draft = draftIn("5");
  // Splitting at the commas gives "a", a blank, "b" and an empty end; the blank pieces are
  // dropped. The people below mix number and text ids, and both kinds leave as text: 3 and "4"
  // become "3" and "4".
  draft.tags = "a, ,b,";
  draft.assignees = {Json{{"id", 3}, {"name", "An"}}, Json{{"id", "4"}, {"name", "Bình"}}};
  draft.reviewer = Json{{"id", 8}, {"name", "Chi"}};
  const Json params = draft.createParams("", false);
  EXPECT_EQ(params["tags"], Json::array({"a", "b"}));
  EXPECT_EQ(params["assigned_users"], Json::array({"3", "4"}));
  EXPECT_EQ(params["quality_inspector"], "8");
}

TEST(CreateTaskRulesTest, ValidationNamesTheFirstFailingRule) {
  CreateTaskDraft blank = draftIn("5");
  blank.title = "   ";
  EXPECT_EQ(blank.validationError(), "Nhập tiêu đề công việc");
  EXPECT_EQ(draftIn(std::nullopt).validationError(), "Chọn dự án");
  CreateTaskDraft lines = draftIn("5");
  // Two numberings apply to this list. The message counts lines as the form shows them, so the
  // third line is "Mục 3"; createParams leaves the blank one out and numbers what remains from
  // zero, so the same line is sent with order 1.
  lines.checklist = {line("Đầu"), line("  "), line(" Kiểm tra ", true)};
  EXPECT_EQ(lines.validationError(), "Mục 3 \"Kiểm tra\" cần chọn người duyệt") << "the empty line is counted";
  lines.checklist[2]->approver = kMe;
  EXPECT_EQ(lines.validationError(), std::nullopt);
  const Json sent = lines.createParams("", false)["checklist"];
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["order"], 0);
  EXPECT_EQ(sent[1]["order"], 1);
  EXPECT_EQ(sent[1]["approver_id"], "9");
}

TEST(CreateTaskRulesTest, TypesAndProjectsResetWhatBelongsToThem) {
  CreateTaskDraft draft = draftIn("5");
  // The work settings belong to the chosen type. Going from "outcome" back to "normal" puts the
  // work back to a plain check, and a plain check sends no "work" key, so an old target cannot
  // travel with a task that does not measure anything.
  draft.chooseTaskType("outcome");
  draft.work.kind = "input";
  draft.work.target = 3;
  Json params = draft.createParams("", false);
  EXPECT_EQ(params["task_type"], "outcome");
  // The expected object needs its own parentheses: the preprocessor does not treat braces as
  // grouping, so the commas inside would otherwise split it into extra macro arguments.
  EXPECT_EQ(params["work"], (Json{{"kind", "input"}, {"target", 3}}));
  draft.chooseTaskType("normal");
  EXPECT_TRUE(draft.work.isPlainCheck());
  EXPECT_FALSE(draft.createParams("", false).contains("work"));

  draft.status = "doing";
  draft.phaseId = "12";
  draft.assignees = {kMe};
  draft.reviewer = kMe;
  // The first line needs approval but has no approver, the second has an approver it does not
  // need. A project change must treat them differently: the first falls to the acting user, the
  // second ends with nobody, and assignees go in both since people belong to the old project.
  draft.checklist = {line("a", true), line("b")};
  draft.checklist[0]->assignee = Json{{"id", 2}, {"name", "X"}};
  draft.checklist[1]->approver = Json{{"id", 2}, {"name", "X"}};
  draft.selectProject("5", kMe);
  EXPECT_EQ(draft.status, "doing") << "the same project changes nothing";
  draft.selectProject("6", kMe);
  EXPECT_EQ(draft.status, std::nullopt);
  EXPECT_EQ(draft.phaseId, "");
  EXPECT_TRUE(draft.assignees.empty());
  EXPECT_EQ(draft.reviewer, std::nullopt);
  EXPECT_EQ(draft.checklist[0]->assignee, std::nullopt);
  EXPECT_EQ(draft.checklist[0]->approver, kMe);
  EXPECT_EQ(draft.checklist[1]->approver, std::nullopt);
}

TEST(CreateTaskRulesTest, TemplatesFillTheFormAndAnotherReplacesTheFirst) {
  CreateTaskDraft draft = draftIn("5");
  // The template's name is taken only into an empty title, and draftIn fills one in, so it is
  // cleared first. The type is cleared as well, to let the template's work decide it below.
  draft.title = "";
  draft.chosenType = std::nullopt;
  // Values outside the form's range are pulled to its nearest end: priority 7 becomes 4 and
  // difficulty 0 becomes 1. Tags are joined into the text the user would type, with the number 3
  // read as "3", and the checklist line with a blank title is dropped.
  draft.fillFromTemplate(Json::parse(R"({"name": "Mẫu A", "priority": 7, "difficulty_score": 0, "estimated_hours": 8,
      "tags": ["x", 3], "description_template": "<p>d</p>",
      "checklist_template": [{"title": " Một ", "needs_approval": true}, {"title": " "}, {"title": "Hai", "kind": "input", "target": 2}],
      "work": {"kind": "action", "action": "call", "target": 4}})"),
                         kMe);
  EXPECT_EQ(draft.title, "Mẫu A");
  EXPECT_EQ(draft.priority, 4);
  EXPECT_EQ(draft.difficulty, 1);
  EXPECT_EQ(draft.hours, "8");
  EXPECT_EQ(draft.tags, "x, 3");
  EXPECT_EQ(draft.descriptionTemplate, "<p>d</p>");
  ASSERT_EQ(draft.checklist.size(), 2u);
  EXPECT_EQ(draft.checklist[0]->title, "Một");
  EXPECT_EQ(draft.checklist[0]->approver, kMe) << "no reviewer: me approves";
  EXPECT_EQ(draft.checklist[1]->spec.kind, "input");
  // For a construction project the default would be "site", but a work that counts towards a
  // target takes precedence and gives "outcome".
  EXPECT_EQ(draft.taskType(true), "outcome") << "a counted work without a chosen type";

  // This title differs from the name the first template put in, so it counts as the user's own and
  // the second template leaves it alone, even though it brings a "title_template". The reviewer
  // set here replaces the acting user as approver of lines needing approval.
  draft.title = "Của tôi";
  draft.reviewer = Json{{"id", 4}, {"name", "R"}};
  draft.fillFromTemplate(Json::parse(R"({"name": "B", "title_template": "T", "estimated_hours": 2.5,
      "checklist_template": [{"title": "Ba", "needs_approval": true}]})"),
                         kMe);
  EXPECT_EQ(draft.title, "Của tôi");
  // Fields the second template lacks return to their defaults instead of keeping the first one's
  // values, and the checklist is replaced, not extended. The description becomes an empty string,
  // unlike after resetForNext, which leaves it nullopt.
  EXPECT_EQ(draft.priority, 2);
  EXPECT_EQ(draft.hours, "2.5");
  EXPECT_EQ(draft.tags, "");
  EXPECT_EQ(draft.descriptionTemplate, "");
  ASSERT_EQ(draft.checklist.size(), 1u);
  EXPECT_EQ(draft.checklist[0]->approver, draft.reviewer);
  EXPECT_EQ(draft.work.kind, "action") << "a template without work keeps it";
}

TEST(CreateTaskRulesTest, ResetForNextKeepsTheSettings) {
  CreateTaskDraft draft = draftIn("5");
  draft.assignees = {kMe};
  draft.due = core::CalendarDateTime{{2026, 12, 24}, {9, 0}};
  draft.chosenType = "outcome";
  draft.work.kind = "input";
  draft.hours = "3";
  draft.tags = "t";
  draft.priority = 3;
  draft.checklist = {line("a")};
  draft.appliedTemplate = Json{{"name", "M"}};
  draft.descriptionTemplate = "<p>x</p>";
  // The copy is taken before the reset, and the fields that should go are then cleared in it by
  // hand. Comparing both requests whole means that any other setting resetForNext loses shows up
  // as a difference.
  CreateTaskDraft kept = draft;
  draft.resetForNext();
  EXPECT_EQ(draft.title, "");
  EXPECT_TRUE(draft.checklist.empty());
  EXPECT_TRUE(draft.work.isPlainCheck());
  EXPECT_EQ(draft.appliedTemplate, std::nullopt);
  EXPECT_EQ(draft.descriptionTemplate, std::nullopt);
  kept.title.clear();
  kept.checklist.clear();
  kept.work = WorkSpec{};
  kept.appliedTemplate.reset();
  kept.descriptionTemplate.reset();
  EXPECT_EQ(draft.createParams("", false), kept.createParams("", false)) << "project, people, dates, type and the rest stay";
}

TEST(CreateProjectRulesTest, ABlankProjectSendsWhatTheFormShows) {
  CreateProjectDraft draft;
  draft.name = " Dự án X ";
  draft.color = "#3498DB";
  draft.budget = "1.500.000";
  draft.managers = {Json{{"id", 1}, {"name", "A"}}, Json{{"id", "2"}, {"name", "B"}}};
  draft.start = core::CalendarDate{2026, 1, 5};
  // Each non-blank line becomes one trimmed task, and the result tells whether anything was added.
  // The second call adds nothing, so the request below still lists just "a" and "b".
  EXPECT_TRUE(draft.addQuickTasks("a\n\n b \n"));
  EXPECT_FALSE(draft.addQuickTasks("   "));
  const Json params = draft.createParams("<p>d</p>", std::string("internal"));
  EXPECT_EQ(params, Json::parse(R"({"name":"Dự án X","description":"<p>d</p>","project_type":"internal","status":"planning","priority":2,)"
            R"("color":"#3498DB","budget":1500000,"start_date":"2026-01-05","manager_ids":["1","2"],"quick_tasks":["a","b"]})"));
  struct Case {
    const char* budget;
    long long value;
  } budgets[] = {{"", 0}, {"0", 0}, {"1.234.567", 1234567}, {"99999999999999999999", 0}};
  // Dots are thousands separators, and a number too large for long long reads as 0 instead of
  // wrapping. The loop leaves that oversized text in the draft, so the check after it also shows
  // that a budget of 0 is not sent.
  for (const Case& c : budgets) {
    draft.budget = c.budget;
    EXPECT_EQ(draft.budgetValue(), c.value) << c.budget;
  }
  EXPECT_FALSE(draft.createParams("", std::nullopt).contains("budget"));
  EXPECT_FALSE(draft.createParams("", std::nullopt).contains("project_type")) << "no types offered";
  EXPECT_EQ(draft.createdMessage(Json{{"id", 31}, {"tasks_created", 3}}), "Đã tạo dự án \"Dự án X\" và 3 công việc");
  EXPECT_EQ(draft.createdMessage(Json{{"id", 31}}), "Đã tạo dự án \"Dự án X\"");
  EXPECT_EQ(draft.createdProjectId(Json{{"id", 31}}), "31");
}

TEST(CreateProjectRulesTest, ValidationAndTheTemplateMode) {
  CreateProjectDraft draft;
  draft.fromTemplate = true;
  EXPECT_EQ(draft.validationError(), "Chọn một mẫu dự án");
  // The name follows the template while it is empty or still equals the last template's name: "Mẫu
  // A" becomes "Mẫu B", but "Của tôi" typed later survives the next choice.
  draft.chooseTemplate(Json{{"id", 1}, {"name", "Mẫu A"}});
  EXPECT_EQ(draft.name, "Mẫu A");
  draft.chooseTemplate(Json{{"id", 2}, {"name", "Mẫu B"}});
  EXPECT_EQ(draft.name, "Mẫu B") << "the last template's name follows the new one";
  EXPECT_FALSE(draft.stillChosen("1")) << "a late detail of A is dropped";
  EXPECT_TRUE(draft.stillChosen("2"));
  draft.name = "Của tôi";
  draft.chooseTemplate(Json{{"id", 1}, {"name", "Mẫu A"}});
  EXPECT_EQ(draft.name, "Của tôi");
  draft.start = core::CalendarDate{2026, 3, 2};
  draft.end = core::CalendarDate{2026, 3, 1};
  EXPECT_EQ(draft.validationError(), "Ngày kết thúc phải sau ngày bắt đầu");
  // A project may start and end on the same day; only an end before the start is refused, as 1
  // March was against 2 March.
  draft.end = draft.start;
  EXPECT_EQ(draft.validationError(), std::nullopt);
  draft.managers = {Json{{"id", 7}, {"name", "M"}}};
  draft.members = {Json{{"id", 8}, {"name", "N"}}};
  EXPECT_EQ(draft.createAction(), "create_project_from_template");
  // The template action has its own keys: "project_name" for the name and a single "manager_id"
  // instead of the "manager_ids" list. People's ids become text while template_id keeps the number
  // it was chosen with. The answer differs too, naming "project_id" and "tasks_count" where the
  // plain one has "id" and "tasks_created".
  EXPECT_EQ(draft.createParams("", std::nullopt), Json::parse(R"({"template_id":1,"project_name":"Của tôi","manager_id":"7","members":["8"],"start_date":"2026-03-02","end_date":"2026-03-02"})"));
  EXPECT_EQ(draft.createdProjectId(Json{{"project_id", 40}, {"tasks_count", 12}}), "40");
  EXPECT_EQ(draft.createdMessage(Json{{"project_id", 40}, {"tasks_count", 12}}),
            "Đã tạo dự án \"Của tôi\" với 12 công việc từ mẫu");
  CreateProjectDraft blank;
  blank.name = "  ";
  EXPECT_EQ(blank.validationError(), "Nhập tên dự án");
}

}  // namespace
}  // namespace qv::tasks
