// The results of a task in a real window against the scripted server: the task's own result
// block, the detected results box and the result dialogs, each checked by what the server got.
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/textview.h>
#include <gtkmm/window.h>

#include <algorithm>

#include <glib.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>

#include "app/tasks/tasks_ui_detail_panel.h"
#include "app/tasks/tasks_ui_result_dialogs.h"
#include "app/tasks/tasks_ui_results_panel.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_network_thumbnail.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/tasks/tasks_choice_card_test_support.h"
#include "tests/app/tasks/tasks_detail_test_support.h"

namespace qv::tasks {
namespace {

using qv::test::findByText;
using shell::test::mappedOfType;

// Opens a task's detail panel in a real window, works its result block and dialogs the way a user
// would, and judges them by the request bodies the scripted server received. A test scripts its
// answers before the request that needs them, acts through visible text or a panel's own method,
// lets loads finish, then reads the bodies of one action. Those bodies add up over a test, so a
// later count includes what earlier steps sent. Widgets are looked up again after a save or
// reload, because the panel and dialogs may rebuild their content.
class TaskResultsTest : public test::TaskDetailTest {
 protected:
  // The result dialog open over the window.
  ui::FormDialog* openDialog() {
    // The toplevels also include the main window and hidden ones, so type and visibility both
    // decide; with nothing open the result is null.
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      if (auto* dialog = dynamic_cast<ui::FormDialog*>(window); dialog && dialog->get_visible()) return dialog;
    }
    return nullptr;
  }
  // A failed ASSERT here leaves only this helper and the test runs on, so callers check the
  // outcome themselves.
  void clickText(Gtk::Widget* root, const std::string& text) {
    Gtk::Widget* found = findByText(root, text);
    ASSERT_NE(found, nullptr) << text;
    scrollIntoView(*found);
    // Scrolling moves the widget; without a drawn frame in between, the click could aim at its
    // former place.
    qv::test::waitForFrame(*found);
    ASSERT_TRUE(qv::test::click(*found)) << text;
    settle();
    finishLoads();
  }
};

TEST_F(TaskResultsTest, TheTasksResultsAndThePendingOnesShowAndAreHandled) {
  TaskDetailPanel& panel = openPanel();
  EXPECT_EQ(bodiesOf("results").back().value("task_id", ""), "501");
  // Results are read afresh: after a load nothing may lie in the cache under the action's name
  // joined to the task id.
  EXPECT_FALSE(cached("tasks.results|501"));
  for (const char* text : {"Khối lượng · 45/120 m³ · 38%", "2 kết quả",
                           "2 việc vừa làm khớp nhiều mục — chọn mục để ghi nhận", "Báo cáo nhật ký",
                           "Xây tường tầng 2 › Báo cáo tiến độ", "Mục này"}) {
    EXPECT_TRUE(shows(text)) << text;
  }
  // The list opens on its toggle, with who recorded each result and when.
  clickText(&panel, "2 kết quả");
  EXPECT_TRUE(shows("30 m³ · Trục A-B tầng 3\nTrần Minh · 09:30 18/12"));
  screenshot("task-results-1320-light");

  // The chosen line belongs to a different task, so the request must name task 502 and item 2
  // although 501 is the one open.
  clickText(&panel, "Xây tường tầng 2 › Báo cáo tiến độ");
  ASSERT_EQ(bodiesOf("result_assign").size(), 1u);
  EXPECT_EQ(bodiesOf("result_assign").at(0)["result_id"], 951);
  EXPECT_EQ(bodiesOf("result_assign").at(0)["task_id"], "502");
  EXPECT_EQ(bodiesOf("result_assign").at(0)["item_id"], "2");

  auto skips = qv::test::findAllByText(&panel, "Bỏ qua");
  // Two skip buttons are on show here, and the second must name result 952, not the 951 assigned
  // above.
  ASSERT_EQ(skips.size(), 2u);
  scrollIntoView(*skips.at(1));
  ASSERT_TRUE(qv::test::click(*skips.at(1)));
  settle();
  finishLoads();
  ASSERT_EQ(bodiesOf("result_dismiss").size(), 1u);
  EXPECT_EQ(bodiesOf("result_dismiss").at(0)["result_id"], 952);
}

TEST_F(TaskResultsTest, ResultPhotosShowTheirPicturesAndABrokenOneShowsTheImageGlyph) {
  // Six photos with room for four tiles give "+2". The differing queries keep the addresses
  // distinct though they share one path, and index 1 is the one that cannot load.
  const Json photos = {"/files/site-photo.png", "/files/gone.jpg", "/files/site-photo.png?2", "/files/site-photo.png?3",
                       "/files/site-photo.png?4", "/files/site-photo.png?5"};
  const Json result = {{"id", 990},          {"data", {{"verdict", "pass"}, {"photos", photos}}},
                       {"user_id", 1},       {"user_name", "Lan Anh"},
                       {"created_at", "2026-12-18T10:05:00"}};
  fixture_.server.script(
      Json::array({test::taskRule("results", {{"items", {{"__task__", Json::array({result})}}}, {"pending", Json::array()}})}));
  TaskDetailPanel& panel = openPanel();
  clickText(&panel, "1 kết quả");
  EXPECT_TRUE(shows("+2")) << "the photos beyond four";
  auto tiles = mappedOfType<ui::NetworkThumbnail>(panel);
  ASSERT_FALSE(tiles.empty());
  // Tiles are gathered anew on each poll, since a reload may replace them, and the outer list is
  // updated for the checks below. An empty list would pass all_of, which is why the loop checks
  // the size before indexing.
  const auto settled = [&] {
    tiles = mappedOfType<ui::NetworkThumbnail>(panel);
    return std::all_of(tiles.begin(), tiles.end(), [](ui::NetworkThumbnail* t) { return t->showsPicture() || t->broken(); });
  };
  ASSERT_TRUE(qv::test::pumpUntil(settled, nullptr, shell::test::kWaitGuardSeconds));
  struct Case {
    std::size_t tile;
    bool picture;
  } cases[] = {{0, true}, {1, false}, {3, true}};
  for (const Case& c : cases) {
    ASSERT_GT(tiles.size(), c.tile);
    EXPECT_EQ(tiles.at(c.tile)->showsPicture(), c.picture) << c.tile;
    EXPECT_EQ(tiles.at(c.tile)->broken(), !c.picture) << c.tile;
  }
  scrollIntoView(*tiles.at(0));
  screenshot("task-result-photos-1320-light");
}

TEST_F(TaskResultsTest, TheVolumeDialogChecksWhatIsTypedAndSendsOneResult) {
  TaskDetailPanel& panel = openPanel();
  clickText(&panel, "Ghi khối lượng");
  Gtk::Window* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  auto entries = mappedOfType<Gtk::Entry>(*dialog);
  auto notes = mappedOfType<Gtk::TextView>(*dialog);
  // The label is accepted with or without the mark of a required field.
  EXPECT_TRUE(findByText(dialog, "Khối lượng làm được lần này *") || findByText(dialog, "Khối lượng làm được lần này"));
  ASSERT_EQ(entries.size(), 1u) << "a volume has no link field";
  ASSERT_EQ(notes.size(), 1u);
  // A comma together with a point is not read as a number, while "12,5" further down is: there the
  // comma is the decimal sign and 12.5 is sent.
  ASSERT_TRUE(qv::test::typeText(*entries.at(0), "1,234.5"));
  screenshot("result-entry-1320-light");
  clickText(dialog, "Ghi kết quả");
  EXPECT_TRUE(findByText(dialog, "Giá trị phải là số"));
  // The refusal happens in the dialog, before any request goes out.
  EXPECT_TRUE(bodiesOf("result_add").empty());

  // The body was built again while it saved.
  entries = mappedOfType<Gtk::Entry>(*dialog);
  notes = mappedOfType<Gtk::TextView>(*dialog);
  ASSERT_EQ(entries.at(0)->get_text(), "1,234.5") << "what was typed stays";
  entries.at(0)->set_text("12,5");
  // The note is 2500 characters long and goes out cut to 2000, without an error.
  notes.at(0)->get_buffer()->set_text(std::string(2500, 'x'));
  clickText(dialog, "Ghi kết quả");
  ASSERT_EQ(bodiesOf("result_add").size(), 1u);
  const Json sent = bodiesOf("result_add").at(0);
  EXPECT_EQ(sent["task_id"], "501");
  // The task's own results use this key in place of a checklist item's id.
  EXPECT_EQ(sent["item_id"], "__task__");
  EXPECT_EQ(sent["value"], 12.5);
  // The link is sent even though a volume offers no field for it, as an empty text.
  EXPECT_EQ(sent["link"], "");
  EXPECT_EQ(sent["note"].get<std::string>().size(), 2000u);
}

TEST_F(TaskResultsTest, TheTappedVerdictCardEasesIntoItsColourOver140Ms) {
  TaskDetailPanel& panel = openPanel();
  showInspectionDialog(panel, "Đo độ chặt nền", [](std::optional<Json>) {});
  ASSERT_TRUE(qv::test::waitUntil([&] { return openDialog() && openDialog()->get_mapped(); }));
  Gtk::Window& dialog = *openDialog();
  const ui::AppPalette& palette = ui::AppPalette::of(dialog);
  // The two ends of the ease are this unchosen look and the chosen one built per case; a card
  // caught on the way must lie between them.
  const ui::BoxDecoration off{ui::status::clear, palette.border, 1, 12};
  struct Case {
    const char* tapped;
    ui::AppColor colour;
    const char* left;  // the card chosen before, which eases out
  } cases[] = {{"Đạt", ui::status::success, nullptr}, {"Không đạt", ui::status::alert, "Đạt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tapped);
    const ui::BoxDecoration on{c.colour.withOpacity(0.08), c.colour, 1.5, 12};
    // Time stands still between calls to advance, so the ease can be caught midway. The clock is
    // declared before the scope that uses it and so outlives it.
    ManualClock clock;
    ScopedClock scoped(clock);
    ASSERT_TRUE(qv::test::click(*qv::test::findByName(&dialog, c.tapped)));
    settle();
    ui::ChoiceCard* chosen = test::choiceCardNamed(dialog, c.tapped);
    ASSERT_NE(chosen, nullptr);
    clock.advance(48);
    test::expectBetween(chosen->shownDecoration(), off, on);
    if (c.left) {
      // The card being left eases back from its own colour, not from that of the newly tapped one.
      const ui::BoxDecoration leftOn{ui::status::success.withOpacity(0.08), ui::status::success, 1.5, 12};
      test::expectBetween(test::choiceCardNamed(dialog, c.left)->shownDecoration(), off, leftOn);
    }
    // A full ease on top of the 48 ms already passed is beyond the end, so the looks must now
    // match exactly.
    clock.advance(ui::kChoiceCardEaseMs);
    EXPECT_EQ(chosen->shownDecoration(), on);
    if (c.left) {
      EXPECT_EQ(test::choiceCardNamed(dialog, c.left)->shownDecoration(), off);
    }
  }
  dialog.close();
  settle();
}

TEST_F(TaskResultsTest, AnInspectionSendsItsPhotosOneByOneThenTheResult) {
  TaskDetailPanel& panel = openPanel();
  auto panels = mappedOfType<ResultsPanel>(panel);
  ASSERT_FALSE(panels.empty());
  const std::string folder = Glib::build_filename(g_get_tmp_dir(), "qv-results-test");
  // An existing folder from an earlier run is accepted, and the two files are then written over.
  g_mkdir_with_parents(folder.c_str(), 0700);
  const std::string first = folder + "/mong.jpg", second = folder + "/cot.png";
  Glib::file_set_contents(first, "anh-1");
  Glib::file_set_contents(second, "anh-2");
  fixture_.server.script(Json::array({test::taskRule("result_photo", {{"url", "/uploads/mong.jpg"}}, {{"filename", "mong.jpg"}}),
                                      test::taskRule("result_photo", {{"url", "/uploads/cot.png"}}, {{"filename", "cot.png"}})}),
                         true);
  // The inspection goes straight to the panel, without the dialog, so local paths can be given as
  // its files.
  panels.at(0)->sendInspection(Json{{"verdict", "pass"}, {"note", ""}, {"files", {first, second}}});
  ASSERT_TRUE(qv::test::pumpUntil([&] { return bodiesOf("result_add").size() == 1; }, nullptr,
                                  shell::test::kWaitGuardSeconds));
  settle();
  finishLoads();
  ASSERT_EQ(bodiesOf("result_photo").size(), 2u);
  // The file's bytes travel as base64: the five bytes "anh-1" become eight characters with one
  // padding sign.
  EXPECT_EQ(bodiesOf("result_photo").at(0)["data_b64"], "YW5oLTE=");
  EXPECT_EQ(bodiesOf("result_photo").at(1)["filename"], "cot.png");
  // The result carries the addresses the server answered with, in the order the files were chosen,
  // not the local paths.
  EXPECT_EQ(bodiesOf("result_add").at(0)["photos"], (Json{"/uploads/mong.jpg", "/uploads/cot.png"}));

  // A refused second photo sends no result.
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-task"}, {"action", "result_photo"}, {"status", 200},
                                       {"match", {{"filename", "cot.png"}}},
                                       {"body", {{"status", "error"}, {"message", "Ảnh quá lớn"}}}}}));
  panels = mappedOfType<ResultsPanel>(panel);
  panels.at(0)->sendInspection(Json{{"verdict", "fail"}, {"note", "Lệch"}, {"files", {first, second}}});
  // Four is two uploads from the first inspection plus two now: the first photo goes through again
  // and the second is refused. That refusal is an error body under status 200, so the HTTP status
  // alone does not tell.
  ASSERT_TRUE(qv::test::pumpUntil([&] { return bodiesOf("result_photo").size() == 4; }, nullptr,
                                  shell::test::kWaitGuardSeconds));
  settle();
  finishLoads();
  // The single result is still the one from the first inspection.
  EXPECT_EQ(bodiesOf("result_add").size(), 1u);
  EXPECT_TRUE(qv::test::pumpUntil([&] { return shows("Ảnh quá lớn"); }, nullptr, shell::test::kWaitGuardSeconds));
}

}  // namespace
}  // namespace qv::tasks
