// The results of each checklist item in a real window against the scripted server: the panel
// under the item's row, what its record and remove controls send, who may work an item as the
// results answer says, and the panel's open list across rebuilds of the detail.
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_checklist_item_row.h"
#include "app/tasks/tasks_ui_results_panel.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/tasks/tasks_detail_test_support.h"

namespace qv::tasks {
namespace {

using qv::test::findByName;
using qv::test::findByText;
using shell::test::mappedOfType;
using test::taskRule;

Json fixtureResults() { return test::fixtureData("results"); }

// A volume result of the item "3" as the server lists it.
Json volumeResult(int id, double value, const std::string& note) {
  // The fields come back as two lines in the panel: value, unit and note first, then name and
  // time. Id 962 with 15 and "Trục B" reads "15 m³ · Trục B", then "Lan Anh · 09:00 19/12".
  return Json{{"id", id},          {"action", "volume"}, {"value", value},   {"data", {{"unit", "m³"}}},
              {"note", note},      {"user_id", 1},       {"user_name", "Lan Anh"},
              {"created_at", "2026-12-19T09:00:00"}};
}

// Fixture for the panels under the checklist rows. Helpers take a row's index from zero, while the
// server's answers and requests use item ids, which run one ahead in this data: row 2 is item "3"
// and row 5 is item "6".
class ItemResultsTest : public test::TaskDetailTest {
 protected:
  // Looked up afresh at each call, because a rebuild of the detail may replace the row widgets; a
  // row should not be held across a reload.
  ChecklistItemRow& row(TaskDetailPanel& panel, std::size_t index) {
    auto rows = mappedOfType<ChecklistItemRow>(panel);
    EXPECT_GT(rows.size(), index);
    return *rows.at(index);
  }
  // The results panel under the row at index; none for a plain tick.
  ResultsPanel* resultsOf(TaskDetailPanel& panel, std::size_t index) {
    auto panels = mappedOfType<ResultsPanel>(row(panel, index));
    return panels.empty() ? nullptr : panels.front();
  }
  bool rowShows(TaskDetailPanel& panel, std::size_t index, const std::string& text) {
    return findByText(&row(panel, index), text) != nullptr;
  }
  // Clicks after the control has had a frame, then waits for the request and the reload it causes,
  // so callers can check the result at once. A failed ASSERT here leaves this helper alone; the
  // test that called it goes on.
  void press(Gtk::Widget& root, const std::string& name) {
    Gtk::Widget& found = button(root, name);
    qv::test::waitForFrame(found);
    ASSERT_TRUE(qv::test::click(found)) << name;
    settle();
    finishLoads();
  }
  // The task and results answers the server gives from now on.
  void serve(const Json& task, const Json& results) {
    // Has to run before the action whose reload should see the new answers.
    fixture_.server.script(Json::array({taskRule("task", task), taskRule("results", results)}));
  }
  static Json withVolume(double count) {
    Json task = test::fixtureTask();
    // The summary's figure is taken from this count in the task answer and the listed rows from
    // the results answer, so a test that changes one changes the other to match: 45 goes with
    // results of 30 and 15.
    task["task"]["checklist"][2]["result_count"] = count;
    return task;
  }
  static Json withItemResults(const Json& list) {
    Json results = fixtureResults();
    // The results answer keys its lists by item id as text, so "3" here and checklist index 2 in
    // withVolume() are the same item.
    results["items"]["3"] = list;
    return results;
  }
};

TEST_F(ItemResultsTest, EveryItemThatCountsResultsHasItsPanelAndRecordButton) {
  TaskDetailPanel& panel = openPanel();
  struct Case {
    std::size_t row;
    const char* summary;         // none: a plain tick, without a panel
    const char* record;          // the record button; none when the item takes no more
  } cases[] = {
      {0, nullptr, nullptr},
      {2, "Khối lượng · 0/120 m³ · 0%", "Ghi khối lượng"},
      {3, "Kết quả · 1/3", "Nhập kết quả"},
      {4, "Nghiệm thu · chưa đạt · 1 lần không đạt", "Ghi nghiệm thu"},
      {5, "Hành động · 1/2", nullptr},  // approved: nothing more is recorded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ResultsPanel* results = resultsOf(panel, c.row);
    // Stops the test if a panel is present where none belongs or the reverse, so the continue
    // below is reached just for plain ticks.
    ASSERT_EQ(results != nullptr, c.summary != nullptr);
    if (!results) continue;
    EXPECT_TRUE(findByText(results, c.summary));
    for (const char* label : {"Ghi khối lượng", "Nhập kết quả", "Ghi nghiệm thu", "Ghi tay"}) {
      // Tries all four labels on each panel, so a wrong button or a second one fails as well as a
      // missing one. With no record label the right side is false for all of them.
      EXPECT_EQ(findByText(results, label) != nullptr, c.record && std::string(c.record) == label) << label;
    }
  }
  // The item's own results, with their evidence, open under it.
  press(row(panel, 3), "1 kết quả");
  EXPECT_TRUE(rowShows(panel, 3, "Mẫu bê tông · Số lượng: 1 · /files/mau-1.pdf\nTrần Minh · 10:00 18/12"));
  EXPECT_TRUE(rowShows(panel, 3, "Mở liên kết"));
  EXPECT_TRUE(findByName(&row(panel, 3), "Gỡ kết quả này (nhập nhầm)")) << "the task's manager may remove any";
  press(row(panel, 5), "1 kết quả");
  EXPECT_FALSE(findByName(&row(panel, 5), "Gỡ kết quả này (nhập nhầm)")) << "an approved item keeps its results";
}

TEST_F(ItemResultsTest, AVolumeRecordedUnderItsItemShowsItsFiguresAndARemovalKeepsTheListOpen) {
  TaskDetailPanel& panel = openPanel();
  press(row(panel, 2), "Ghi khối lượng");
  Gtk::Window* dialog = dialogWith("Khối lượng làm được lần này");
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(findByText(dialog, "Đổ bê tông đợt 1"), nullptr) << "the item's title under the dialog's";
  EXPECT_NE(findByText(dialog, "m³"), nullptr) << "the unit after the value";
  auto entries = mappedOfType<Gtk::Entry>(*dialog);
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_TRUE(qv::test::typeText(*entries.front(), "45"));
  // Served while the dialog is still open: the reload that follows the sent result must already
  // find the count of 45 and both rows.
  serve(withVolume(45), withItemResults(Json::array({volumeResult(961, 30, "Trục A"), volumeResult(962, 15, "Trục B")})));
  press(*dialog, "Ghi kết quả");
  ASSERT_EQ(bodiesOf("result_add").size(), 1u);
  // The whole body is compared. The typed "45" goes out as a number, the ids as text, and the link
  // and note left blank as empty text.
  EXPECT_EQ(sent("result_add"), (Json{{"task_id", "501"}, {"item_id", "3"}, {"value", 45}, {"link", ""}, {"note", ""}}));
  EXPECT_TRUE(shows("Đã ghi kết quả"));
  // 45 of 120 is 37.5 %, shown rounded to 38%.
  EXPECT_TRUE(rowShows(panel, 2, "Khối lượng · 45/120 m³ · 38%"));

  press(row(panel, 2), "2 kết quả");
  EXPECT_TRUE(rowShows(panel, 2, "15 m³ · Trục B\nLan Anh · 09:00 19/12"));
  auto removes = qv::test::findAllByName(&row(panel, 2), "Gỡ kết quả này (nhập nhầm)");
  ASSERT_EQ(removes.size(), 2u);
  serve(withVolume(30), withItemResults(Json::array({volumeResult(961, 30, "Trục A")})));
  // Both rows' controls have the same name, so the second is clicked directly instead of through
  // press(). It belongs to result 962, as the request below confirms.
  ASSERT_TRUE(qv::test::click(*removes.at(1)));
  settle();
  finishLoads();
  ASSERT_EQ(bodiesOf("result_remove").size(), 1u);
  EXPECT_EQ(sent("result_remove"), (Json{{"result_id", 962}}));
  EXPECT_TRUE(shows("Đã gỡ kết quả"));
  EXPECT_TRUE(rowShows(panel, 2, "Khối lượng · 30/120 m³ · 25%"));
  // The removal reloads the detail, and the panel must still be expanded after that, now with the
  // remaining row alone.
  EXPECT_TRUE(resultsOf(panel, 2)->expanded()) << "the list stays open";
  EXPECT_TRUE(rowShows(panel, 2, "30 m³ · Trục A\nLan Anh · 09:00 19/12"));
  EXPECT_FALSE(rowShows(panel, 2, "15 m³ · Trục B\nLan Anh · 09:00 19/12"));
  scrollIntoView(row(panel, 2));
  // The pointer crosses the row and rests on the section's title, away from the remove control
  // and its tooltip.
  for (const char* text : {"Đổ bê tông đợt 1", "Checklist"}) {
    Gtk::Widget* over = findByText(&panel, text);
    ASSERT_NE(over, nullptr) << text;
    ASSERT_TRUE(qv::test::movePointer(*over)) << text;
  }
  for (ui::Brightness brightness : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(brightness);
    settle();
    // A new theme needs a drawn frame before the picture is taken, or the image could still show
    // the former colours.
    qv::test::waitForFrame(panel);
    screenshot(std::string("checklist-item-results-1320-") + (brightness == ui::Brightness::light ? "light" : "dark"));
  }
  // The theme is set for the application and not for this panel, so light is put back for whatever
  // runs next.
  ui::installAppTheme(ui::Brightness::light);
}

TEST_F(ItemResultsTest, ACountedActionIsRecordedByHandInTheCataloguesUnit) {
  Json task = test::fixtureTask();
  Json& item = task["task"]["checklist"][5];
  // update() replaces the named keys and keeps the rest, so the target of 2 stays. Clearing the
  // approval matters: as an approved item this row would offer no record button.
  item.update(Json{{"action", "call"}, {"unit", "lần"}, {"completed", false}, {"approval_status", ""},
                   {"needs_approval", false}, {"result_count", 0}});
  serve(task, fixtureResults());
  TaskDetailPanel& panel = openPanel();
  EXPECT_TRUE(rowShows(panel, 5, "Gọi khách · 0/2 cuộc")) << "the catalogue's label and unit";
  press(row(panel, 5), "Ghi tay");
  Gtk::Window* dialog = dialogWith("Ghi tay kết quả");
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(findByText(dialog, "cuộc"), nullptr);
  EXPECT_EQ(findByText(dialog, "lần"), nullptr) << "the item's own unit gives way to the catalogue's";
  answerDialog(*dialog, "Ghi kết quả", std::string("1"));
  // The unit is for display and is not part of the request; the count goes out as the number 1.
  EXPECT_EQ(sent("result_add"), (Json{{"task_id", "501"}, {"item_id", "6"}, {"value", 1}, {"link", ""}, {"note", ""}}));
}

TEST_F(ItemResultsTest, AnItemTheResultsAnswerBarsTakesNoResultEvenFromTheTasksManager) {
  Json results = fixtureResults();
  // One id is a number and the other text, and both must match their items. Items not listed here
  // stay open to work, which the last check of this test relies on for row 4.
  results["checklist"] = Json::array({{{"id", 4}, {"can_work", false}}, {{"id", "3"}, {"can_work", false}}});
  serve(test::fixtureTask(), results);
  TaskDetailPanel& panel = openPanel();
  struct Case {
    std::size_t row;
    const char* button;  // the record button the item would have
  } cases[] = {{3, "Nhập kết quả"}, {2, "Ghi khối lượng"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ASSERT_NE(resultsOf(panel, c.row), nullptr);
    EXPECT_FALSE(findByText(resultsOf(panel, c.row), c.button)) << "no record button for a barred item";
    button(panel, jsonTextForm(test::fixtureTask()["task"]["checklist"][c.row]["title"]));
    // The box is the other way to a result, so it is pressed as well: a barred item must answer
    // with the message and neither open a form nor send a toggle.
    ASSERT_TRUE(qv::test::click(row(panel, c.row).tick()));
    settle();
    finishLoads();
    EXPECT_TRUE(shows("Mục này không giao cho bạn — người được giao nhập kết quả thì mục tự hoàn thành."));
    EXPECT_EQ(dialogWith("Ghi kết quả"), nullptr) << "no form opens";
    EXPECT_TRUE(bodiesOf("result_add").empty());
    EXPECT_TRUE(bodiesOf("checklist_toggle").empty());
    // A check button flips itself when clicked, so the row has to set it back after the refusal.
    EXPECT_FALSE(row(panel, c.row).tick().get_active()) << "the box shows the stored state again";
  }
  EXPECT_TRUE(findByText(resultsOf(panel, 4), "Ghi nghiệm thu")) << "an item the answer allows keeps its button";
}

TEST_F(ItemResultsTest, AnOpenListStaysOpenWhenTheDetailIsBuiltAgain) {
  TaskDetailPanel& panel = openPanel();
  // Pressed on the whole panel and not on a row: this is the task's own result list, not an
  // item's.
  press(panel, "2 kết quả");
  const std::string first = "30 m³ · Trục A-B tầng 3\nTrần Minh · 09:30 18/12";
  ASSERT_TRUE(shows(first));
  press(panel, "Hoạt động");
  EXPECT_TRUE(shows("Thu Hà đã đổi hạn  hôm qua")) << "the activity shows";
  EXPECT_TRUE(shows(first)) << "the task's results stay open";
  // Every view reads again, as after any change.
  bumpTaskRefresh(scope());
  // The counter marks the views for another read, and the check below is about the list after that
  // read has come back.
  settle();
  finishLoads();
  EXPECT_TRUE(shows(first));
}

TEST_F(ItemResultsTest, ARemovalAnsweredAfterItsPanelWentStillShowsItsAnswerAndReloads) {
  serve(withVolume(45), withItemResults(Json::array({volumeResult(961, 30, "Trục A"), volumeResult(962, 15, "Trục B")})));
  TaskDetailPanel& panel = openPanel();
  press(row(panel, 2), "2 kết quả");
  auto removes = qv::test::findAllByName(&row(panel, 2), "Gỡ kết quả này (nhập nhầm)");
  ASSERT_EQ(removes.size(), 2u);
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-task"}, {"action", "result_remove"}, {"hold", "remove"}}}),
                         true);
  // A plain click, because press() goes on to wait for loads while this answer is being held back.
  ASSERT_TRUE(qv::test::click(*removes.at(0)));
  // The request must have reached the server before the panel goes, otherwise the test would not
  // cover an answer that arrives after its panel is gone.
  ASSERT_TRUE(qv::test::pumpUntil([&] { return bodiesOf("result_remove").size() == 1; }, nullptr,
                                  shell::test::kWaitGuardSeconds));
  // Meanwhile a colleague made the item a plain tick: its panel goes with the next rebuild.
  Json task = test::fixtureTask();
  // A plain tick has no results panel, so changing the kind is enough to make the panel disappear
  // from row 2.
  task["task"]["checklist"][2]["kind"] = "check";
  fixture_.server.script(Json::array({taskRule("task", task),
                                      {{"path", "/api/v1/app/api-task"}, {"action", "result_remove"}, {"hold", "remove"}}}));
  bumpTaskRefresh(scope());
  ASSERT_TRUE(qv::test::pumpUntil([&] {
    View::rebuildDirtyViews();
    // The row count is tested first: while the detail is being rebuilt there may be fewer rows,
    // and resultsOf() would then fail on a missing index. All six rows without this panel means
    // the rebuild is complete.
    return mappedOfType<ChecklistItemRow>(panel).size() == 6 && resultsOf(panel, 2) == nullptr;
  }, nullptr, shell::test::kWaitGuardSeconds));
  // Taken after the rebuild and before the release, so a higher count later can come just from the
  // answer let go below.
  const std::size_t reads = bodiesOf("task").size();
  fixture_.server.control("POST", "/__control/release", {{"hold", "remove"}});
  ASSERT_TRUE(qv::test::pumpUntil([&] { return shows("Đã gỡ kết quả"); }, nullptr, shell::test::kWaitGuardSeconds));
  settle();
  finishLoads();
  // The reload must not hang on the panel that sent the request, since that panel no longer exists
  // by now.
  EXPECT_GT(bodiesOf("task").size(), reads) << "the answer still raised the refresh counter";
}

}  // namespace
}  // namespace qv::tasks
