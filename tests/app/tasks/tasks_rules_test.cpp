// The task data rules without a server: dates read and written back, quantities, colours, stored
// HTML, due labels, progress texts, priorities, work specs and checklist lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_projects.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_values.h"
#include "app/tasks/tasks_work_spec.h"

namespace qv::tasks {
namespace {

using core::CalendarDate;
using core::CalendarDateTime;

// Every case runs in a zone with daylight-saving changes.
class TaskRulesTest : public ::testing::Test {
 protected:
  // The old value is copied into a string before setenv, because the pointer from getenv may not
  // survive a change to the environment.
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    saved_ = zone ? std::optional<std::string>(zone) : std::nullopt;
    // Berlin is one hour ahead of UTC in winter and two in summer; the expected local times of the
    // zoned dates below rest on that.
    setenv("TZ", "Europe/Berlin", 1);
  }
  // The zone belongs to the whole process, so it is put back for the tests that follow, and
  // removed if it was not set before.
  void TearDown() override {
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
  }

 private:
  // Empty optional means TZ was not set at all, which differs from being set to an empty text.
  std::optional<std::string> saved_;
};

// Malformed JSON throws here, so a mistyped case fails its test instead of reading as an empty
// task.
Json task(const char* json) { return Json::parse(json); }

TEST_F(TaskRulesTest, ServerDatesReadAsLocalAndGoBackUnchanged) {
  // Text that is no date, or names a day that does not exist such as 30 February, reads as
  // nothing. A time without a zone is kept as written, while one with a zone is converted: 10:00Z
  // in March becomes 11:00, and 23:30+07:00 in July is 16:30 UTC and so 18:30.
  struct Case {
    Json value;
    std::optional<CalendarDateTime> read;
  } cases[] = {
      {Json(), std::nullopt},
      {"", std::nullopt},
      {"null", std::nullopt},
      {"ngày mai", std::nullopt},
      {"2026-02-30", std::nullopt},
      {"2025-03-05", CalendarDateTime{{2025, 3, 5}, {0, 0}}},
      {"2026-05-18T09:30:00", CalendarDateTime{{2026, 5, 18}, {9, 30}}},
      {"2026-03-29T02:30:00", CalendarDateTime{{2026, 3, 29}, {2, 30}}},  // skipped by the clock change, kept as written
      {"2025-03-05T10:00:00Z", CalendarDateTime{{2025, 3, 5}, {11, 0}}},
      {"2026-07-01T23:30:00+07:00", CalendarDateTime{{2026, 7, 1}, {18, 30}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseServerDate(c.value), c.read) << c.value.dump();
  const auto read = parseServerDate("2026-05-18T09:30:00");
  ASSERT_TRUE(read);
  // Reading and writing back must give the same text, with the seconds written as 00.
  EXPECT_EQ(formatLocalMinute(*read), "2026-05-18T09:30:00");
  EXPECT_EQ(formatLocalMinute({{2025, 3, 5}, {17, 0}}), "2025-03-05T17:00:00");
  // The due date wins over the start date and only its day is kept, so 23:30 stays on 2 April.
  // Without a due date the start date serves, and with neither there is no anchor.
  EXPECT_EQ(taskAnchorDate(task(R"({"due_date": "2026-04-02T23:30:00", "start_date": "2026-04-01"})")),
            (CalendarDate{2026, 4, 2}));
  EXPECT_EQ(taskAnchorDate(task(R"({"start_date": "2026-04-01T08:00:00"})")), (CalendarDate{2026, 4, 1}));
  EXPECT_EQ(taskAnchorDate(task("{}")), std::nullopt);
}

TEST_F(TaskRulesTest, QuantitiesColoursListsAndStoredHtml) {
  // Numbers and numeric texts are treated alike: at most two decimals, with trailing zeros
  // dropped, so "2.50" gives 2.5 and 2.004 gives 2. Null and unreadable text count as 0.
  const std::pair<Json, std::string> quantities[] = {
      {3, "3"}, {"3.0", "3"}, {"2.50", "2.5"}, {0.25, "0.25"}, {Json(), "0"}, {"ba", "0"}, {2.004, "2"}, {12.5, "12.5"}};
  for (const auto& [value, text] : quantities) EXPECT_EQ(formatQuantity(value), text) << value.dump();

  // Six digits get full opacity in front, while eight digits carry their own alpha first, as in
  // 80FF0000. A wrong length, such as the five digits of "#12345", or a character that is no hex
  // digit gives the fallback.
  const std::pair<Json, std::uint32_t> colours[] = {
      {"#1D5BFF", 0xFF1D5BFF}, {"FF1D5BFF", 0xFF1D5BFF}, {"80FF0000", 0x80FF0000}, {"", kNeutralGreyArgb},
      {Json(), kNeutralGreyArgb}, {"#zzzzzz", kNeutralGreyArgb}, {"#12345", kNeutralGreyArgb}};
  for (const auto& [value, argb] : colours) EXPECT_EQ(parseArgbColor(value), argb) << value.dump();
  // A caller's own fallback takes the place of the neutral grey.
  EXPECT_EQ(parseArgbColor("nope", 0xFF3498DB), 0xFF3498DBu);

  // Entries that are not objects are dropped and the rest keep their order, so four entries leave
  // two. Null counts as an empty list, but a value of another kind, such as 5, throws.
  const auto maps = toMapList(Json::parse(R"([{"a": 1}, 5, "x", {"b": 2}])"));
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(maps[1], Json::parse(R"({"b": 2})"));
  EXPECT_TRUE(toMapList(Json()).empty());
  EXPECT_THROW(toMapList(Json(5)), std::invalid_argument);

  // Paragraph ends become line breaks and runs of empty paragraphs shrink to one blank line.
  EXPECT_EQ(htmlToDisplayText("<p>A &amp; B</p><p></p><p></p><p>c</p>"), "A & B\n\nc");
  EXPECT_EQ(htmlToDisplayText("một<BR>hai<br />ba"), "một\nhai\nba");
  // Entities are decoded once only: "&amp;lt;" becomes the text "&lt;" and not "<". The no-break
  // space at the end is trimmed away.
  EXPECT_EQ(htmlToDisplayText("&amp;lt;b&amp;gt; &quot;x&quot;&nbsp;"), "&lt;b&gt; \"x\"");
  EXPECT_EQ(htmlToDisplayText(Json()), "");
  EXPECT_EQ(htmlToDisplayText(std::string(200000, '<')).size(), 200000u) << "an unclosed run stays text";
}

TEST_F(TaskRulesTest, DueLabelsCountCalendarDays) {
  const CalendarDate saturday{2026, 3, 28};  // the clocks go forward the next night
  // Days are counted on the calendar, not in blocks of 24 hours, as the night after this Saturday
  // is an hour short. Up to six days ahead shows a weekday: 3 April is "Thứ Sáu". 4 April is seven
  // days ahead, where the weekday would repeat today's, so the date is shown, with the year added
  // only when it differs.
  struct Case {
    const char* task;
    // Today is handed in, so the labels do not depend on the machine's clock.
    CalendarDate today;
    // Being late comes from the server's flag, not from the date: 20 March without the flag is a
    // plain date. A done task is never overdue, even when flagged. Flagged and due on the 25th
    // gives 28 - 25 = 3 days late.
    DueLabel label;
  } cases[] = {
      {R"({})", saturday, {}},
      {R"({"due_date": "2026-03-28"})", saturday, {"Hôm nay", DueTone::dueToday}},
      {R"({"due_date": "2026-03-28T09:30:00"})", saturday, {"Hôm nay 09:30", DueTone::dueToday}},
      {R"({"due_date": "2026-03-28T09:30:00", "is_done": true})", saturday, {"Hôm nay 09:30", DueTone::plain}},
      {R"({"due_date": "2026-03-29T18:00:00"})", saturday, {"Ngày mai 18:00", DueTone::plain}},
      {R"({"due_date": "2026-03-30"})", saturday, {"Thứ Hai", DueTone::plain}},
      {R"({"due_date": "2026-04-03T10:00:00"})", saturday, {"Thứ Sáu", DueTone::plain}},
      {R"({"due_date": "2026-04-04"})", saturday, {"04/04", DueTone::plain}},
      {R"({"due_date": "2026-03-20"})", saturday, {"20/03", DueTone::plain}},
      {R"({"due_date": "2027-01-05"})", saturday, {"05/01/27", DueTone::plain}},
      {R"({"due_date": "2026-03-28T08:00:00", "is_overdue": true})", saturday, {"Quá hạn 08:00", DueTone::overdue}},
      {R"({"due_date": "2026-03-25T08:00:00", "is_overdue": true})", saturday, {"Quá 3 ngày", DueTone::overdue}},
      // The server's flag with a due day still ahead of this machine's clock: overdue, never "-2 days".
      {R"({"due_date": "2026-03-30T08:00:00", "is_overdue": true})", saturday, {"Quá hạn", DueTone::overdue}},
      {R"({"due_date": "2026-03-25", "is_overdue": true, "is_done": true})", saturday, {"25/03", DueTone::plain}},
  };
  for (const Case& c : cases) EXPECT_EQ(dueLabel(task(c.task), c.today), c.label) << c.task;
}

TEST_F(TaskRulesTest, ProgressTextsAndPriorities) {
  // A plain check, or a value that is no object, has no progress text. A missing target counts as
  // 1 and a missing count as 0, giving "2.5/1 m3" and "0/2". An inspection is told in words
  // instead of a fraction.
  const std::pair<const char*, std::optional<std::string>> works[] = {
      {R"("x")", std::nullopt},
      {R"({"kind": "check"})", std::nullopt},
      {R"({"kind": "inspect", "result_count": 0})", "Nghiệm thu: chưa"},
      {R"({"kind": "inspect", "result_count": 1})", "Nghiệm thu: đạt"},
      {R"({"kind": "volume", "result_count": 2.5, "unit": "m3"})", "Khối lượng 2.5/1 m3"},
      {R"({"kind": "action", "result_count": 1, "target": 3})", "Hành động 1/3"},
      {R"({"kind": "action", "action_label": "Gọi điện", "result_count": "2", "target": 5})", "Gọi điện 2/5"},
      {R"({"kind": "input", "target": 2})", "Kết quả 0/2"},
  };
  for (const auto& [work, text] : works) EXPECT_EQ(checklistProgressText(Json::parse(work)), text) << work;

  // A level outside the known ones, or none at all, falls back to 2, and a number held as text is
  // accepted.
  const std::pair<Json, int> priorities[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 2}, {Json(), 2}, {"4", 4}};
  for (const auto& [value, level] : priorities) EXPECT_EQ(priorityLevel(value).level, level) << value.dump();
  EXPECT_EQ(priorityLevel(4).argb, 0xFFE5484Du);
  // Difficulty has a different fallback from priority: an unknown level becomes 1.
  EXPECT_EQ(difficultyLevel(9).level, 1);
}

TEST_F(TaskRulesTest, WorkSpecsReadAndWriteTheirKinds) {
  struct Case {
    const char* json;
    std::string kind;
    // The target is a whole number kept between 1 and the maximum: "7.6" rounds to 8, 0 becomes 1
    // and 5000000 is cut to 1000000. A volume also keeps its exact 12.5 apart, beside the rounded
    // 13.
    int target;
    double volume;
    // Writing back is not a mirror of reading, since each kind writes only what it uses. An
    // inspection drops its target and unit, an action drops a filter with empty text but keeps a
    // null one, and an unknown kind is written as a check.
    Json written;
  } cases[] = {
      {R"({"kind": "dance"})", "check", 1, 0, Json::parse(R"({"kind": "check"})")},
      {R"({"kind": "input", "target": "7.6"})", "input", 8, 0, Json::parse(R"({"kind": "input", "target": 8})")},
      {R"({"kind": "input", "target": 0})", "input", 1, 0, Json::parse(R"({"kind": "input", "target": 1})")},
      {R"({"kind": "input", "target": 5000000})", "input", kMaxWorkTarget, 0,
       Json::parse(R"({"kind": "input", "target": 1000000})")},
      {R"({"kind": "volume", "target": "12.5", "unit": "m3"})", "volume", 13, 12.5,
       Json::parse(R"({"kind": "volume", "target": 12.5, "unit": "m3"})")},
      {R"({"kind": "volume"})", "volume", 1, 0, Json::parse(R"({"kind": "volume", "unit": ""})")},
      {R"({"kind": "inspect", "target": 3, "unit": "m"})", "inspect", 3, 0, Json::parse(R"({"kind": "inspect"})")},
      {R"({"kind": "action", "action": "call", "target": 2, "filters": {"a": "", "b": "x", "c": null}})", "action", 2, 0,
       Json::parse(R"({"kind": "action", "target": 2, "action": "call", "filters": {"b": "x", "c": null}})")},
  };
  for (const Case& c : cases) {
    const WorkSpec spec = WorkSpec::fromJson(Json::parse(c.json));
    EXPECT_EQ(spec.kind, c.kind) << c.json;
    EXPECT_EQ(spec.target, c.target) << c.json;
    EXPECT_DOUBLE_EQ(spec.volumeTarget, c.volume) << c.json;
    EXPECT_EQ(spec.toJson(), c.written) << c.json;
  }
  // A value that is no object reads as the default spec, whose parameters are an empty object.
  EXPECT_EQ(WorkSpec::fromJson(Json(3)), WorkSpec{});
  EXPECT_EQ(WorkSpec{}.toParams(), Json::object());

  // Label and unit of an action come from the catalogue by its key. "mail" is not listed, so it
  // gets the general wording and no unit.
  const Json catalogue = Json::parse(R"([{"key": "call", "label": "Gọi khách", "unit": "cuộc"}])");
  const std::pair<const char*, std::string> described[] = {
      {R"({})", "Việc thường"},
      {R"({"kind": "input"})", "Nhập kết quả"},
      {R"({"kind": "input", "target": 5})", "Nhập kết quả ×5"},
      {R"({"kind": "volume"})", "Khối lượng thi công"},
      {R"({"kind": "volume", "target": 12.5, "unit": "m3"})", "Khối lượng 12.5 m3"},
      {R"({"kind": "inspect"})", "Nghiệm thu (đạt / không đạt, kèm ảnh)"},
      {R"({"kind": "action", "action": "call", "target": 3})", "Gọi khách ×3 cuộc"},
      {R"({"kind": "action", "action": "mail", "target": 3})", "Hành động ×3"},
  };
  for (const auto& [json, text] : described) EXPECT_EQ(WorkSpec::fromJson(Json::parse(json)).describe(catalogue), text);
}

TEST_F(TaskRulesTest, ChecklistLinesSendOnlyWhatTheyMean) {
  ChecklistDraftItem line;
  line.title = "  Đổ bê tông  ";
  line.approver = Json{{"id", 9}, {"name", "Lan"}};
  line.due = CalendarDateTime{{2026, 5, 18}, {9, 30}};
  // The argument becomes the line's order. The title goes out trimmed, and the due time ends at
  // the minute, without the seconds that formatLocalMinute writes.
  const Json sent = line.toJson(2);
  EXPECT_EQ(sent["kind"], "check");
  EXPECT_EQ(sent["title"], "Đổ bê tông");
  EXPECT_EQ(sent["order"], 2);
  EXPECT_EQ(sent["cl_due_date"], "2026-05-18T09:30");
  EXPECT_EQ(sent["approver_id"], "") << "an approver without approval is not sent";
  // With no documents the key is left out altogether, not sent as an empty list.
  EXPECT_FALSE(sent.contains("document_ids"));

  line.needsApproval = true;
  line.documentIds = {"d1"};
  const ChecklistDraftItem back = ChecklistDraftItem::fromJson(line.toJson(0));
  // With approval switched on, the approver survives the round trip, but its id comes back as
  // text: 9 becomes "9".
  EXPECT_EQ(back.approver, (Json{{"id", "9"}, {"name", "Lan"}}));
  EXPECT_EQ(back.due, line.due);
  EXPECT_EQ(back.documentIds, line.documentIds);
  EXPECT_TRUE(back.needsApproval);
}

TEST_F(TaskRulesTest, TaskTypesFallBackToTheBuiltInOnes) {
  // With no bootstrap the built-in list serves, so the form has types to offer before the server
  // has answered.
  const auto builtIn = taskTypeOptions(std::nullopt);
  ASSERT_EQ(builtIn.size(), 5u);
  EXPECT_EQ(builtIn[4]["value"], "production");
  EXPECT_EQ(builtIn[4]["system"], true);
  EXPECT_EQ(builtIn[1]["color"], "#7c3aed");

  // Each entry lacks something: "site" has no badge and a colour one digit short, "x" has no
  // label.
  const Json bootstrap = Json::parse(R"({"task_types": [{"value": "site", "label": "Công trình", "color": "#12345"},
                                                        {"value": "x", "badge": "X", "color": "00FF00"}]})");
  // The server's types replace the five built-in ones instead of joining them.
  EXPECT_EQ(taskTypeOptions(bootstrap).size(), 2u);
  // Gaps are filled one field at a time: "site" keeps its own label and takes a badge and colour
  // known for that value. "x" has nothing of its own to fall back on, so it gets the general
  // label.
  EXPECT_EQ(taskTypeStyle(bootstrap, "site"), (TaskTypeStyle{"Công trình", "Thi công", 0xFFB45309}));
  EXPECT_EQ(taskTypeStyle(bootstrap, "x"), (TaskTypeStyle{"Việc thường", "X", 0xFF00FF00}));
  EXPECT_EQ(taskTypeStyle(std::nullopt, Json()), (TaskTypeStyle{"Việc thường", "Thường", 0xFF64748B}));
}

TEST_F(TaskRulesTest, TheProjectTreeListsEveryProjectOnce) {
  // Every row becomes its name, a colon with the depth where there is one, and a space, hence the
  // space at the end of the expected texts.
  auto rowsOf = [](const char* json, const std::string& query = "") {
    std::string rows;
    for (const Json& row : shownProjects(Json::parse(json).get<std::vector<Json>>(), query)) {
      rows += row["name"].get<std::string>() + (row.contains("_depth") ? ":" + std::to_string(row["_depth"].get<int>()) : "") + " ";
    }
    return rows;
  };
  // A parent id matches as number or text, and a grandchild is drawn no deeper than 1. A project
  // with an unlisted parent, or itself as parent, stands at the top. When A and B name each other
  // as parent, A comes first with its child C, then B once at the top. A search ignores accents
  // and gives a flat list without depths.
  struct Case {
    const char* projects;
    const char* query;
    const char* rows;
  } cases[] = {
      {R"([{"id": 1, "name": "R1"}, {"id": 2, "name": "R2"}, {"id": 3, "name": "c1", "parent_id": 1},
           {"id": 4, "name": "c2", "parent_id": "1"}])", "", "R1:0 c1:1 c2:1 R2:0 "},
      {R"([{"id": 1, "name": "R1"}, {"id": 3, "name": "c1", "parent_id": 1}, {"id": 5, "name": "g", "parent_id": 3}])", "",
       "R1:0 c1:1 g:1 "},
      {R"([{"id": 3, "name": "lẻ", "parent_id": 99}, {"id": 1, "name": "R1"}])", "", "lẻ:0 R1:0 "},
      {R"([{"id": 1, "name": "A", "parent_id": 2}, {"id": 2, "name": "B", "parent_id": 1}, {"id": 3, "name": "C", "parent_id": 1},
           {"id": 4, "name": "S", "parent_id": 4}])", "", "A:0 C:1 B:0 S:0 "},
      {R"([{"id": 1, "name": "Nhà máy"}, {"id": 3, "name": "Nhà kho", "parent_id": 1, "is_sub": true}])", "nha kho",
       "Nhà kho "},
  };
  for (const Case& c : cases) EXPECT_EQ(rowsOf(c.projects, c.query), c.rows) << c.projects;
}

// What one account chose stays with it: another account starts on the defaults.
TEST(TasksAccountsTest, EachAccountStartsOnItsOwnView) {
  Scope root;
  // The account's scope sits under the shared root with its own copies of these values. It is held
  // by pointer so that it can end in the middle of the test.
  auto first = std::make_unique<Scope>(root, tasksAccountLocals());
  openProjectTasks(*first, "5");
  first->set(selectedTaskIdProvider, std::optional<std::string>("7"));
  first->set(taskStateFilterProvider, std::string("done"));
  EXPECT_EQ(first->read(taskFilterProvider), TaskFilter::project("5"));
  // The first account ends before the second begins, while the root lives on; a choice kept in the
  // root by mistake would show up below.
  first.reset();
  Scope second(root, tasksAccountLocals());
  EXPECT_EQ(second.read(taskFilterProvider), (TaskFilter{"assigned", "", std::nullopt}));
  EXPECT_EQ(second.read(selectedTaskIdProvider), std::nullopt);
  EXPECT_EQ(second.read(taskStateFilterProvider), "active");
}

}  // namespace
}  // namespace qv::tasks
