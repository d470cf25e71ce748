// The task detail's checklist in a real window against the scripted server: ticks by kind of
// work, approvals and their badges, the item dialog, and saves that read the task afresh, each
// checked by what the server received.
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/textview.h>

#include "app/approvals/approvals_refresh.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_checklist_item_dialog.h"
#include "app/tasks/tasks_ui_checklist_item_row.h"
#include "app/tasks/tasks_ui_checklist_line_editor.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "platform/json/platform_json_fields.h"
#include "tests/app/tasks/tasks_detail_test_support.h"

namespace qv::tasks {
namespace {

using qv::test::findByName;
using qv::test::findByText;
using shell::test::mappedOfType;
using test::TaskDetailTest;
using test::taskRule;

// Helpers that act on one checklist row or its dialog. Those that press something finish with
// settle() and finishLoads(), so a test can read what the server received right after the call.
// Rows are looked up again by index on each call, which spares a test from holding a row across a
// reload.
class ChecklistDetailTest : public TaskDetailTest {
 protected:
  // An index past the last row first records a failure and then throws from at(), which ends the
  // test instead of handing out a bad reference.
  ChecklistItemRow& row(TaskDetailPanel& panel, std::size_t index) {
    auto rows = mappedOfType<ChecklistItemRow>(panel);
    EXPECT_GT(rows.size(), index);
    return *rows.at(index);
  }
  // Hovers the row and presses its button named name.
  void rowButton(TaskDetailPanel& panel, std::size_t index, const std::string& name) {
    button(panel, jsonTextForm(memberOf(fixtureItem(index), "title")));
    Gtk::Widget* found = findByName(&row(panel, index), name);
    // A failed ASSERT leaves only the function it stands in, and it works only in functions
    // returning void. The test itself goes on after a failure here, which is why itemDialog may
    // still return null and its callers check the pointer.
    ASSERT_NE(found, nullptr) << name;
    // The row has to be in view before the pointer can be moved onto it; a row below the fold has
    // no place on screen to hover.
    scrollIntoView(row(panel, index));
    // Over the row first, then onto its button: the button shows only while the row is hovered.
    ASSERT_TRUE(qv::test::movePointer(row(panel, index)));
    settle();
    // The frame is awaited between hovering and clicking, so the button's sensitivity and position
    // are those of the hovered row.
    qv::test::waitForFrame(*found);
    EXPECT_TRUE(found->get_sensitive()) << "shown while the row is hovered";
    ASSERT_TRUE(qv::test::click(*found));
    settle();
    finishLoads();
  }
  // The item dialog of the row at index, from its edit button, and the line editor inside it.
  ChecklistItemDialog* itemDialog(TaskDetailPanel& panel, std::size_t index) {
    rowButton(panel, index, "Giao người · hạn · duyệt");
    // Null when no such window is open or it is of another class, so callers assert the result
    // before using it.
    return dynamic_cast<ChecklistItemDialog*>(dialogWith("Mục checklist"));
  }
  static ChecklistLineEditor* lineEditor(ChecklistItemDialog& dialog) {
    auto editors = mappedOfType<ChecklistLineEditor>(dialog);
    return editors.empty() ? nullptr : editors.front();
  }
  // The box toggled as a press does.
  void tickBox(TaskDetailPanel& panel, std::size_t index) {
    // Sets the opposite of the current state, so the same helper ticks and unticks. Changing the
    // state in code emits the same toggled signal as a press but needs no pointer, and the
    // sensitivity is checked first because set_active would also work on a locked box.
    Gtk::CheckButton& box = row(panel, index).tick();
    ASSERT_TRUE(box.get_sensitive());
    box.set_active(!box.get_active());
    settle();
    finishLoads();
  }
  static Gtk::Entry* entryWithHint(Gtk::Widget& root, const std::string& hint) {
    for (Gtk::Entry* entry : mappedOfType<Gtk::Entry>(root)) {
      if (entry->get_placeholder_text() == hint) return entry;
    }
    return nullptr;
  }
  // Reads the unchanged fixture, not what serveTask scripted. An index is therefore good here only
  // while the panel shows that item at the same place as the fixture.
  static Json fixtureItem(std::size_t index) { return test::fixtureTask().at("task").at("checklist").at(index); }
};

TEST_F(ChecklistDetailTest, TicksFollowTheKindOfWorkAndItsResults) {
  TaskDetailPanel& panel = openPanel();
  EXPECT_TRUE(shows("3/6"));
  button(panel, "Đổ bê tông đợt 1");
  // The item at index 2 measures volume, so its box cannot complete it: the press only brings up
  // the explanation. A check button flips itself when clicked, so the row has to set it back to
  // the stored state.
  ASSERT_TRUE(qv::test::click(row(panel, 2).tick()));
  settle();
  finishLoads();
  EXPECT_TRUE(shows("Mục khối lượng: bấm «Ghi khối lượng» ở dòng dưới; đủ khối lượng kế hoạch thì mục tự hoàn thành."));
  EXPECT_TRUE(bodiesOf("checklist_toggle").empty());
  EXPECT_FALSE(row(panel, 2).tick().get_active()) << "the box shows the stored state again";

  // An input item with one result of three asks for a result instead.
  button(panel, "Lấy mẫu thí nghiệm");
  tickBox(panel, 3);
  Gtk::Window* entry = dialogWith("Nhập kết quả");
  ASSERT_NE(entry, nullptr);
  answerDialog(*entry, "Ghi kết quả", std::string("2"));
  // A result names its item by id, "4" for the one at index 3, while checklist_toggle names the
  // index itself. The typed "2" is sent as a number, and fields left empty still go along as empty
  // strings.
  EXPECT_EQ(sent("result_add"), (Json{{"task_id", "501"}, {"item_id", "4"}, {"value", 2}, {"link", ""}, {"note", ""}}));
  EXPECT_TRUE(bodiesOf("checklist_toggle").empty());

  // With three results the tick goes to the server.
  serveTask([](Json& answer) { answer["task"]["checklist"][3]["result_count"] = 3; });
  fixture_.server.script(Json::array(), true);
  finishLoads();
  button(panel, "Lấy mẫu thí nghiệm");
  tickBox(panel, 3);
  EXPECT_EQ(sent("checklist_toggle"), (Json{{"task_id", "501"}, {"index", 3}, {"completed", true}}));
}

TEST_F(ChecklistDetailTest, ATickNeedingAResultOpensTheResultEntryAndACancelSendsNothing) {
  TaskDetailPanel& panel = openPanel();
  const auto tickInput = [&] {
    button(panel, "Lấy mẫu thí nghiệm");
    ASSERT_TRUE(qv::test::click(row(panel, 3).tick()));
    settle();
    finishLoads();
  };

  const auto scrolled = [&] {
    // Climbs from the row to the nearest scrolled window and reads its position; -1 stands for
    // none found.
    for (Gtk::Widget* up = row(panel, 3).get_parent(); up; up = up->get_parent()) {
      if (auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(up)) return scroller->get_vadjustment()->get_value();
    }
    return -1.0;
  };
  button(panel, "Lấy mẫu thí nghiệm");
  const double reading = scrolled();
  // Starting from the top would prove nothing, since a detail that lost its place would be at 0 as
  // well. The check also catches the -1 of a missing scrolled window.
  ASSERT_GT(reading, 0) << "the item lies below the fold";
  tickInput();
  Gtk::Window* dialog = dialogWith("Nhập kết quả");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(scrolled(), reading) << "the detail read afresh stays where the reader was";
  for (const char* text : {"Lấy mẫu thí nghiệm", "Số lượng / giá trị", "Đường link minh chứng", "Ghi chú"}) {
    EXPECT_NE(findByText(dialog, text), nullptr) << text;
  }
  EXPECT_EQ(findByText(dialog, "Mục này thường tự đếm khi bạn làm việc trên hệ thống. Chỉ ghi tay cho việc làm ngoài "
                               "hệ thống — số nhập vào được tính theo số lượng."),
            nullptr)
      << "an input item is not a counted action";
  ASSERT_TRUE(qv::test::click(button(*dialog, "Huỷ")));
  settle();
  finishLoads();
  EXPECT_TRUE(bodiesOf("result_add").empty());
  EXPECT_TRUE(bodiesOf("checklist_toggle").empty());
  EXPECT_FALSE(row(panel, 3).tick().get_active()) << "the box shows the stored state again";

  // Typed as a person does: every field goes to the server, the value as a number.
  tickInput();
  // The first dialog was closed by its cancel button, so the pointer is fetched again for the one
  // the second tick opened.
  dialog = dialogWith("Nhập kết quả");
  ASSERT_NE(dialog, nullptr);
  Gtk::Entry* value = entryWithHint(*dialog, "Bỏ trống = tính 1 kết quả");
  Gtk::Entry* link = entryWithHint(*dialog, "https://…");
  auto notes = mappedOfType<Gtk::TextView>(*dialog);
  ASSERT_NE(value, nullptr);
  ASSERT_NE(link, nullptr);
  ASSERT_FALSE(notes.empty());
  ASSERT_TRUE(qv::test::typeText(*value, "1,5"));
  ASSERT_TRUE(qv::test::typeText(*link, "https://lab.example/mau-1"));
  ASSERT_TRUE(qv::test::typeText(*notes.front(), "Mẫu tầng 2"));
  ASSERT_TRUE(qv::test::click(button(*dialog, "Ghi kết quả")));
  settle();
  finishLoads();
  // The decimal comma is converted on the way out: "1,5" typed becomes the number 1.5. No toggle
  // follows, because completing the item is left to the server.
  EXPECT_EQ(sent("result_add"), (Json{{"task_id", "501"},
                                      {"item_id", "4"},
                                      {"value", 1.5},
                                      {"link", "https://lab.example/mau-1"},
                                      {"note", "Mẫu tầng 2"}}));
  EXPECT_TRUE(shows("Đã ghi kết quả"));
  EXPECT_TRUE(bodiesOf("checklist_toggle").empty()) << "the server completes the item once its results reach the target";
}

TEST_F(ChecklistDetailTest, ATickOfACountedActionAsksForAManualRecord) {
  serveTask([](Json& answer) {
    // In the fixture this item is already completed and approved, which locks its box. Clearing
    // those fields before the panel opens makes it tickable again.
    Json& item = answer["task"]["checklist"][5];
    item["completed"] = false;
    item["approval_status"] = "";
    item["needs_approval"] = false;
  });
  TaskDetailPanel& panel = openPanel();
  button(panel, "Báo cáo nhật ký");
  ASSERT_TRUE(qv::test::click(row(panel, 5).tick()));
  settle();
  finishLoads();
  Gtk::Window* dialog = dialogWith("Ghi tay kết quả");
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(findByText(dialog, "Mục này thường tự đếm khi bạn làm việc trên hệ thống. Chỉ ghi tay cho việc làm ngoài "
                               "hệ thống — số nhập vào được tính theo số lượng."),
            nullptr);
  // Nothing typed is refused inside the dialog, which stays open.
  ASSERT_TRUE(qv::test::click(button(*dialog, "Ghi kết quả")));
  settle();
  EXPECT_NE(findByText(dialog, "Nhập ít nhất một trong: giá trị, đường link, ghi chú"), nullptr);
  EXPECT_TRUE(bodiesOf("result_add").empty());
  // One of the three fields is enough, so the same dialog that refused an empty entry accepts a
  // value alone.
  answerDialog(*dialog, "Ghi kết quả", std::string("1"));
  EXPECT_EQ(sent("result_add"), (Json{{"task_id", "501"}, {"item_id", "6"}, {"value", 1}, {"link", ""}, {"note", ""}}));
}

TEST_F(ChecklistDetailTest, ApprovalsShowTheirStateAndSendTheFreshIndex) {
  // The approver's id is text here and a number in the later answer; the approval goes through
  // either way, so ids have to be compared by value and not by JSON type.
  serveTask([](Json& answer) { answer["task"]["checklist"][1]["approver_id"] = "1"; });
  TaskDetailPanel& panel = openPanel();
  // Rejected twice, then approved.
  for (const char* text : {"Đã duyệt bởi Thu Hà", "Bị từ chối 2 lần", "Đã duyệt"}) {
    EXPECT_NE(findByText(&row(panel, 5), text), nullptr) << text;
  }
  EXPECT_FALSE(row(panel, 5).tick().get_sensitive());
  EXPECT_FALSE(row(panel, 1).tick().get_sensitive()) << "pending, even for the task's manager";
  EXPECT_TRUE(row(panel, 4).tick().get_sensitive()) << "rejected items are ticked again";
  EXPECT_NE(findByText(&row(panel, 4), "Lý do từ chối: Thiếu ảnh"), nullptr);
  EXPECT_EQ(findByText(&row(panel, 0), "Duyệt"), nullptr);

  // A blank reason sends nothing.
  ASSERT_TRUE(qv::test::click(button(row(panel, 1), "Từ chối")));
  settle();
  Gtk::Window* dialog = dialogWith("Từ chối mục checklist");
  ASSERT_NE(dialog, nullptr);
  // Read before the refused rejection, so the final check of one more covers both steps: the blank
  // reason must not raise the counter and the approval must raise it once.
  const int approvalsBefore = scope().read(approvals::approvalsRefreshProvider);
  answerDialog(*dialog, "Từ chối", std::string("   "));
  EXPECT_TRUE(shows("Vui lòng nhập lý do từ chối"));
  EXPECT_TRUE(bodiesOf("checklist_reject").empty());

  // A colleague's item came first meanwhile: the approval names the item's new place.
  serveTask([](Json& answer) {
    Json& list = answer["task"]["checklist"];
    // The approver is set before the insertion, while index 1 still is the item on screen.
    // Afterwards that item stands at index 2. The panel still shows it at 1, so sending 2 proves
    // that the place was looked up in the task read afresh; sending the old index would approve a
    // neighbour.
    list[1]["approver_id"] = 1;
    list.insert(list.begin(), Json{{"id", 77}, {"title", "Mới"}, {"completed", false}});
  });
  ASSERT_TRUE(qv::test::click(button(row(panel, 1), "Duyệt")));
  settle();
  finishLoads();
  EXPECT_EQ(sent("checklist_approve"), (Json{{"task_id", "501"}, {"index", 2}}));
  EXPECT_TRUE(shows("Đã duyệt mục"));
  EXPECT_EQ(scope().read(approvals::approvalsRefreshProvider), approvalsBefore + 1) << "only the decision sent counts";
}

TEST_F(ChecklistDetailTest, WholeListSavesKeepAColleaguesChangesAndAGoneItemSendsNothing) {
  TaskDetailPanel& panel = openPanel();
  serveTask([](Json& answer) {
    // Added after the panel was opened, so the list on screen does not have it. Deleting saves the
    // whole list, and one built from the screen would wipe this item out. Six items plus this one
    // minus the deleted one make the six expected below, starting with id 2.
    answer["task"]["checklist"].push_back(Json{{"id", 88}, {"title", "Của đồng nghiệp"}, {"completed", false}});
  });
  rowButton(panel, 0, "Xoá mục");
  const Json list = sent("update").at("fields").at("checklist");
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list.at(0).value("id", 0), 2);
  EXPECT_EQ(list.back().value("id", 0), 88) << "the colleague's new item survives";
  // This key comes with the items the server sends but must not be written back, so it is checked
  // on each item and not just on the first.
  for (const Json& item : list) EXPECT_FALSE(item.contains("cl_docs_preview"));

  // The item is gone on the server by now.
  serveTask([](Json& answer) { answer["task"]["checklist"].erase(0); });
  rowButton(panel, 0, "Xoá mục");
  EXPECT_TRUE(shows("Mục checklist đã thay đổi — đã tải lại"));
  // The one request counted is the first deletion's. The second press reads the task again, does
  // not find the item and stops with the message instead of saving a list.
  EXPECT_EQ(bodiesOf("update").size(), 1u);
}

TEST_F(ChecklistDetailTest, AFailedAddKeepsTheTextAndASavedOneClearsIt) {
  TaskDetailPanel& panel = openPanel();
  Gtk::Entry* add = nullptr;
  for (Gtk::Entry* entry : mappedOfType<Gtk::Entry>(panel)) {
    if (entry->get_placeholder_text() == "Thêm mục, Enter để lưu") add = entry;
  }
  ASSERT_NE(add, nullptr);
  // The refusal comes with HTTP status 200 and is told only by "status": "error" in the body, so
  // the save must look at the body before it clears the entry.
  Json rules = Json::array({taskRule("task", test::fixtureTask()),
                            Json{{"path", "/api/v1/app/api-task"},
                                 {"action", "update"},
                                 {"status", 200},
                                 {"body", {{"status", "error"}, {"message", "Không có quyền"}}}}});
  fixture_.server.script(rules);
  add->set_text("  Tháo cốp pha ");
  add->activate();
  settle();
  finishLoads();
  const Json list = sent("update").at("fields").at("checklist");
  // A new item is sent with a trimmed title and no id. The entry keeps the text exactly as typed,
  // spaces included, so that the user can try again.
  EXPECT_EQ(list.back(), (Json{{"title", "Tháo cốp pha"}, {"completed", false}}));
  EXPECT_EQ(add->get_text(), "  Tháo cốp pha ");
  EXPECT_TRUE(shows("Không có quyền"));

  // Scripted again without the refusing rule, the same text is saved on a second Enter. The count
  // of two includes the refused attempt.
  fixture_.server.script(Json::array({taskRule("task", test::fixtureTask())}));
  add->activate();
  settle();
  finishLoads();
  EXPECT_EQ(bodiesOf("update").size(), 2u);
  EXPECT_EQ(add->get_text(), "");
}

TEST_F(ChecklistDetailTest, AnItemNeedingApprovalWithoutApproverIsNotSaved) {
  // Without the task's reviewer, switching approval on leaves the item without an approver.
  serveTask([](Json& answer) { answer["task"].erase("quality_inspector"); });
  TaskDetailPanel& panel = openPanel();
  ChecklistItemDialog* dialog = itemDialog(panel, 0);
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(lineEditor(*dialog), nullptr);
  ASSERT_TRUE(qv::test::click(*lineEditor(*dialog)->approvalChip()));
  settle();
  advance(50);
  settle();
  // The save button stays usable with an approver missing, and the refusal comes as a message on
  // pressing it. An empty title is handled differently: it disables the button.
  ASSERT_TRUE(qv::test::click(*dialog->saveButton()));
  settle();
  finishLoads();
  EXPECT_TRUE(shows("Mục cần duyệt phải có người duyệt"));
  EXPECT_TRUE(bodiesOf("update").empty());
}

TEST_F(ChecklistDetailTest, AnEditedItemKeepsItsStateAndServerKeys) {
  TaskDetailPanel& panel = openPanel();
  rowButton(panel, 5, "Giao người · hạn · duyệt");
  auto* dialog = dynamic_cast<ChecklistItemDialog*>(dialogWith("Mục checklist"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->titleField().get_text(), "Báo cáo nhật ký");
  // A title of spaces counts as empty, so saving is off until real text is typed.
  dialog->titleField().set_text("  ");
  EXPECT_FALSE(dialog->saveButton()->get_sensitive());
  ASSERT_TRUE(qv::test::typeText(dialog->titleField(), "Báo cáo ngày"));
  EXPECT_TRUE(dialog->saveButton()->get_sensitive());
  ASSERT_TRUE(qv::test::click(*dialog->saveButton()));
  settle();
  finishLoads();
  // The whole list is saved for a change to one title, so the item must carry along everything the
  // dialog does not show as edited. Losing "completed" or "approval_status" here would undo an
  // approved item.
  const Json item = sent("update").at("fields").at("checklist").at(5);
  EXPECT_EQ(item.value("title", ""), "Báo cáo ngày");
  EXPECT_EQ(item.value("completed", false), true);
  EXPECT_EQ(item.value("approval_status", ""), "approved");
  EXPECT_EQ(item.value("approver_id", ""), "2");
  EXPECT_TRUE(shows("Đã cập nhật mục checklist"));
}

TEST_F(ChecklistDetailTest, AnEditedItemsKindsFollowItsTasksTypeNotTheLastForm) {
  // In both cases the create form's last choice is the opposite of the task's type. A dialog that
  // followed the form instead of the task would therefore fail each of them.
  struct Case {
    const char* type;
    bool formLeftSite;  // what the create form chose last
    bool siteKinds;
  } cases[] = {{"site", false, true}, {"normal", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    serveTask([&](Json& answer) {
      answer["task_type"] = c.type;
      answer["task"]["task_type"] = c.type;
    });
    scope().set(siteTaskModeProvider, c.formLeftSite);
    // The task is read afresh, not kept from the case before.
    bumpTaskRefresh(scope());
    TaskDetailPanel& panel = openPanel();
    ASSERT_EQ(shows("Thi công"), c.siteKinds) << "the construction block of a site task";
    // An item with its results under it: the row's buttons show over them too.
    ChecklistItemDialog* dialog = itemDialog(panel, 3);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(lineEditor(*dialog), nullptr);
    ASSERT_TRUE(qv::test::click(*lineEditor(*dialog)->kindChip()));
    settle();
    Gtk::Window* kinds = dialogWith("Kiểu việc của mục");
    ASSERT_NE(kinds, nullptr);
    qv::test::waitForFrame(*kinds);
    for (const char* kind : {"Khối lượng", "Nghiệm thu"}) {
      EXPECT_EQ(findByName(kinds, kind) != nullptr, c.siteKinds) << kind;
    }
    // One kind that must be present is checked as well: without it, the "normal" case would pass
    // on an empty picker, since it otherwise only expects kinds to be absent.
    EXPECT_NE(findByName(kinds, c.siteKinds ? "Khác" : "Theo hành động"), nullptr);
    // Closed from the innermost window outwards, and the panel is destroyed last, so the next case
    // opens its own panel in an empty window and finds no dialog or row of this one.
    kinds->close();
    settle();
    dialog->finish(false);
    settle();
    destroyChildren(window());
    settle();
  }
}

TEST_F(ChecklistDetailTest, Screenshots) {
  TaskDetailPanel& panel = openPanel();
  button(panel, "Kiểm tra độ phẳng");
  // The pointer rests on the section's title, whatever an earlier test left it over: over a
  // control it would show that control's hover and, a moment later, its tooltip.
  Gtk::Widget* title = findByText(&panel, "Checklist");
  ASSERT_NE(title, nullptr);
  ASSERT_TRUE(qv::test::movePointer(*title));
  for (ui::Brightness brightness : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(brightness);
    settle();
    const std::string theme = brightness == ui::Brightness::light ? "light" : "dark";
    // The new theme shows only once the panel has been drawn with it, so a frame is awaited before
    // the picture is taken.
    qv::test::waitForFrame(panel);
    screenshot("checklist-item-rows-1320-" + theme);
    // Opened directly and not through the row's edit button, which would need a hover and move the
    // pointer off the section title.
    panel.editChecklistItem(fixtureItem(5), 5);
    settle();
    auto* dialog = dynamic_cast<ChecklistItemDialog*>(dialogWith("Mục checklist"));
    ASSERT_NE(dialog, nullptr);
    qv::test::waitForFrame(*dialog);
    EXPECT_TRUE(qv::test::saveScreenshot(*dialog, qv::test::screenshotPath("checklist-item-" + theme)));
    dialog->finish(false);
    settle();
  }
  // The theme is shared by the whole process, so the light one is put back; tests running
  // afterwards would otherwise be drawn dark.
  ui::installAppTheme(ui::Brightness::light);
}

}  // namespace
}  // namespace qv::tasks
