// The task detail in a real window against the scripted server: what it shows of the "task"
// answer, its status flow with approvals, the field editors, comments and the header's menu,
// each checked by what the server received.
#include <gtkmm/button.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <gtkmm/window.h>

#include <fstream>

#include "app/approvals/approvals_refresh.h"
#include "app/tasks/tasks_loaders.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_checklist_item_row.h"
#include "app/tasks/tasks_ui_detail_blocks.h"
#include "app/tasks/tasks_ui_detail_panel.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "tests/app/tasks/tasks_detail_test_support.h"

namespace qv::tasks {
namespace {

using qv::test::findByName;
using qv::test::findByText;
using shell::test::mappedOfType;
using test::fixtureTask;
using test::TaskDetailTest;
using test::taskRule;

// The expected texts come from the fixture's "task" answer, so a change to that fixture file has
// to be matched here. The test needs no script of its own.
TEST_F(TaskDetailTest, ShowsTheTaskItsFieldsAndSectionsInOrder) {
  TaskDetailPanel& panel = openPanel();
  // The panel was opened with the id as text and must send it that way: a number in the body would
  // make value() throw instead of returning "501".
  EXPECT_EQ(bodiesOf("task").back().value("task_id", ""), "501");
  EXPECT_TRUE(cached("tasks.task|501"));
  // The first entry on show is the title field. The other tests find the title by this same
  // position, so an entry placed above it would break them too.
  EXPECT_EQ(mappedOfType<Gtk::Entry>(panel).at(0)->get_text(), "Đổ bê tông sàn tầng 3");
  for (const char* text : {"Nhà máy Bình Dương", "  ·  TSK-501", "Đang làm", "Hoàn thành", "Lan Anh, Minh Quân",
                           "6 giờ", "bê tông", "tầng 3", "Giai đoạn 1", "15/12/2026", "Tổ Hùng · 15/12 → 22/12 · 6 người",
                           "Tổ Nam · 23/12 → ", "— · 01/12 → 10/12", "45/120 m³", "12.5/10 tấn", "Tổ Hùng · HĐ-07",
                           "ban-ve-san-t3.pdf", "anh-hien-truong.jpg", "Tệp", "Bình luận 2", "Chiều nay đổ đợt 1 nhé.",
                           "3/6"}) {
    EXPECT_TRUE(shows(text)) << text;
  }
  // "cancelled" comes first among the allowed but never makes the next step; "ghost" is unknown.
  EXPECT_FALSE(shows("Chuyển \"Huỷ\""));
  EXPECT_FALSE(shows("Sắp ra mắt"));
  EXPECT_FALSE(shows("Việc con trong giai đoạn")) << "in a phase and without subtasks";
  // The first label inside a section is taken as its heading, so this list holds the headings in
  // the order in which the walk meets the sections. Comparing the whole list catches an added,
  // missing or moved section.
  std::vector<std::string> order;
  for (DetailSection* section : mappedOfType<DetailSection>(panel)) {
    auto labels = mappedOfType<Gtk::Label>(*section);
    order.push_back(labels.at(0)->get_text());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Mô tả", "Việc & kết quả của task", "Thi công", "Checklist", "Tệp đính kèm"}));

  // The activity tab.
  ASSERT_TRUE(qv::test::click(button(panel, "Hoạt động")));
  // The tab's content has to be laid out before it is searched. The test then goes back to the
  // comments, so that both screenshots show that tab.
  settle();
  EXPECT_TRUE(shows("Lan Anh đã tạo công việc  3 ngày trước"));
  EXPECT_TRUE(shows("Thu Hà đã đổi hạn  hôm qua"));
  ASSERT_TRUE(qv::test::click(button(panel, "Bình luận 2")));
  settle();
  screenshot("task-detail-1320-light");
  // The lower part: checklist, attachments and comments.
  button(panel, "Chiều nay đổ đợt 1 nhé.");
  // The button() call above is made for its side effect: it scrolls the comment into view, and its
  // result is dropped.
  screenshot("task-detail-lower-1320-light");
}

// The task passes through three states: free to move, waiting with other approvers, and waiting
// with me as approver. After each serveTask the refresh counter is raised by hand, which makes the
// open panel fetch the new answer.
TEST_F(TaskDetailTest, TheStatusFlowSendsOneMoveAtATimeAndTellsOfAWaitingApproval) {
  // The server answers the move to "done" with "pending_approval", so the panel has to tell of a
  // waiting approval although the request itself succeeded.
  fixture_.server.script(Json::array({taskRule("set_status", {{"status", "pending_approval"}})}), true);
  TaskDetailPanel& panel = openPanel();
  const int before = scope().read(taskRefreshProvider);
  Gtk::Widget& finish = button(panel, "Hoàn thành");
  // Both clicks arrive before settle() lets anything else happen, so the button must already be
  // disabled when the first click is handled. Waiting for the answer would let a second request
  // through.
  ASSERT_TRUE(qv::test::doubleClick(finish));
  settle();
  // Besides waiting for the answers, this moves time on by 450, past the pause in which the panel
  // takes no second action. Without it the next click could be ignored.
  finishLoads();
  ASSERT_EQ(bodiesOf("set_status").size(), 1u) << "the second click found the button disabled";
  EXPECT_EQ(sent("set_status"), (Json{{"task_id", "501"}, {"status", "done"}}));
  EXPECT_TRUE(shows("Đã gửi yêu cầu duyệt — chờ người duyệt xác nhận."));
  // The check asks for a rise and not for an exact number, unlike the approvals counter below.
  EXPECT_GT(scope().read(taskRefreshProvider), before);

  // The refetched task waits for approval: no moves, the banner; I am not an approver.
  serveTask([](Json& answer) {
    answer["task"]["pending_approval_status_code"] = "review";
    answer["task"]["pending_approval_status_name"] = "Chờ nghiệm thu";
    // Neither id is mine, so the banner may name the waiting status but offer no decision.
    answer["task"]["pending_approval_approver_ids"] = {2, 5};
  });
  bumpTaskRefresh(scope());
  finishLoads();
  EXPECT_TRUE(shows("Đang chờ duyệt chuyển sang \"Chờ nghiệm thu\""));
  EXPECT_FALSE(shows("Hoàn thành"));
  // shows() searches the whole panel, so this also proves that the pending checklist item offers
  // me no approval. That makes the "Duyệt" clicked further down the banner's own.
  EXPECT_FALSE(shows("Duyệt"));

  // As an approver (my id sent as a number): reject with an empty reason, then approve.
  serveTask([](Json& answer) {
    answer["task"]["pending_approval_status_code"] = "review";
    answer["task"]["pending_approval_status_name"] = "Chờ nghiệm thu";
    answer["task"]["pending_approval_approver_ids"] = {"1"};
  });
  bumpTaskRefresh(scope());
  finishLoads();
  // Read after the refetch and before the first decision, so each decision can be checked for
  // exactly one step of the counter.
  const int approvalsBefore = scope().read(approvals::approvalsRefreshProvider);
  ASSERT_TRUE(qv::test::click(button(panel, "Từ chối")));
  settle();
  Gtk::Window* dialog = dialogWith("Từ chối chuyển trạng thái");
  ASSERT_NE(dialog, nullptr);
  // With no text given, answerDialog leaves the reason field untouched and just confirms.
  answerDialog(*dialog, "Từ chối", std::nullopt);
  ASSERT_EQ(bodiesOf("reject").size(), 1u);
  // The default "?" tells a missing member from an empty one: the reason has to be sent even when
  // it is blank.
  EXPECT_EQ(bodiesOf("reject").at(0).value("reason", "?"), "");
  EXPECT_TRUE(shows("Đã từ chối"));
  EXPECT_EQ(scope().read(approvals::approvalsRefreshProvider), approvalsBefore + 1) << "the inbox's count follows";
  // The scripted task still answers as waiting after the rejection, so the refetch brings the
  // banner back and the same panel can be used for the approval.
  ASSERT_TRUE(qv::test::click(button(panel, "Duyệt")));
  settle();
  finishLoads();
  EXPECT_EQ(bodiesOf("approve").size(), 1u);
  EXPECT_EQ(scope().read(approvals::approvalsRefreshProvider), approvalsBefore + 2);
}

// Being an administrator and being an approver are separate rights: the banner goes by the list of
// approver ids, the checklist item also by the administrator flag.
TEST_F(TaskDetailTest, AnAdministratorOutsideTheApproversSeesTheWaitingMoveWithoutDeciding) {
  std::ifstream file(qv::test::TestServer::fixturesDir() + "/api-task/bootstrap.json");
  Json boot = Json::parse(file).at("data");
  // The flag is set on the fixture's own answer, so everything else about the user stays as in the
  // other tests.
  boot["me"]["is_admin"] = true;
  Json answer = fixtureTask();
  answer["task"]["pending_approval_status_code"] = "review";
  answer["task"]["pending_approval_status_name"] = "Chờ nghiệm thu";
  answer["task"]["pending_approval_approver_ids"] = {2, 5};
  // Both answers go in one call because a later script() takes the place of the earlier rules.
  // They must be in place before openPanel() starts loading.
  fixture_.server.script(Json::array({taskRule("bootstrap", boot), taskRule("task", answer)}));
  TaskDetailPanel& panel = openPanel();
  Gtk::Widget* text = findByText(&panel, "Đang chờ duyệt chuyển sang \"Chờ nghiệm thu\"");
  ASSERT_NE(text, nullptr);
  // The search is narrowed to the banner's box, since "Duyệt" does appear elsewhere in this panel,
  // on the checklist item checked at the end.
  Gtk::Widget* banner = text->get_parent();
  ASSERT_NE(banner, nullptr);
  for (const char* decision : {"Duyệt", "Từ chối"}) {
    EXPECT_EQ(findByText(banner, decision), nullptr) << decision;
    // A button may carry its word as a name without showing it as text, so both ways of finding it
    // are ruled out.
    EXPECT_EQ(findByName(banner, decision), nullptr) << decision;
  }
  EXPECT_FALSE(shows("Hoàn thành")) << "a waiting move leaves no next step";
  // Administrator rights do count for checklist items: the pending item offers its decision.
  auto rows = mappedOfType<ChecklistItemRow>(panel);
  // The pending item is the second row. The size is asserted first so that a shorter list ends the
  // test here, before at(1) is used.
  ASSERT_GT(rows.size(), 1u);
  EXPECT_NE(findByText(rows.at(1), "Duyệt"), nullptr);
}

// One panel is refreshed through all the cases, so each case also proves that what the previous
// one showed is gone.
TEST_F(TaskDetailTest, TheNextStepFollowsTheAllowedStatuses) {
  // The arrow stands for the list of statuses and appears as soon as one status is allowed, even
  // if that is just "cancelled". The next step is the first allowed status that is known and not
  // "cancelled": from "ghost", "review", "done" the first is unknown, so "review" wins and is
  // shown by its name.
  struct Case {
    Json allowed;
    bool arrow;
    std::optional<std::string> next;
  } cases[] = {
      {Json::array(), false, std::nullopt},
      {Json::array({"cancelled"}), true, std::nullopt},
      {Json::array({"ghost", "review", "done"}), true, "Chuyển \"Chờ nghiệm thu\""},
  };
  TaskDetailPanel& panel = openPanel();
  for (const Case& c : cases) {
    serveTask([&](Json& answer) { answer["allowed_statuses"] = c.allowed; });
    bumpTaskRefresh(scope());
    finishLoads();
    EXPECT_EQ(findByName(&panel, "Trạng thái") != nullptr, c.arrow) << c.allowed.dump();
    // This is the label of the step to "done". In the last case "done" is allowed too, but
    // "review" stands before it and there is a single next step.
    EXPECT_FALSE(shows("Hoàn thành")) << c.allowed.dump();
    if (c.next) {
      EXPECT_TRUE(shows(*c.next));
    }
  }
}

// The count of "update" requests is taken before each edit. An edit that should send nothing
// leaves it as it was, and one that sends is then found at exactly that index.
TEST_F(TaskDetailTest, FieldEditorsSendOnlyWhatChanged) {
  TaskDetailPanel& panel = openPanel();
  // An empty sent means that no request may go out. A comma counts as the decimal sign, so "1,5"
  // becomes 1.5, while "-1" and "abc" are refused. Tags are split at commas, trimmed and freed of
  // blanks: " a , ,b ," gives "a" and "b", and an empty field gives an empty list, which is still
  // sent because it clears the tags.
  struct Case {
    const char* row;
    const char* typed;
    std::optional<Json> sent;
  } cases[] = {
      {"Giờ ước tính", "1,5", Json{{"estimated_hours", 1.5}}},
      {"Giờ ước tính", "-1", std::nullopt},
      {"Giờ ước tính", "abc", std::nullopt},
      {"Tags", " a , ,b ,", Json{{"tags", {"a", "b"}}}},
      {"Tags", "", Json{{"tags", Json::array()}}},
  };
  for (const Case& c : cases) {
    const std::size_t before = bodiesOf("update").size();
    ASSERT_TRUE(qv::test::click(button(panel, c.row)));
    settle();
    // One side has to be a std::string, because comparing two char pointers would compare
    // addresses and not the words.
    Gtk::Window* dialog = dialogWith(c.row == std::string("Tags") ? "Tags" : "Giờ ước tính");
    ASSERT_NE(dialog, nullptr) << c.row;
    auto entries = mappedOfType<Gtk::Entry>(*dialog);
    ASSERT_FALSE(entries.empty());
    entries.front()->set_text(c.typed);
    // Enter in the field confirms.
    ASSERT_TRUE(qv::test::pressKey(*entries.front(), GDK_KEY_Return));
    settle();
    finishLoads();
    const auto bodies = bodiesOf("update");
    if (!c.sent) {
      EXPECT_EQ(bodies.size(), before) << c.typed;
    } else {
      ASSERT_EQ(bodies.size(), before + 1) << c.typed;
      // The whole body is compared, so an extra member in "fields" fails the test as well as a
      // wrong value.
      EXPECT_EQ(sent("update", before), (Json{{"task_id", "501"}, {"fields", *c.sent}})) << c.typed;
    }
  }

  // The type dialog offers no system type; the current type again sends nothing.
  ASSERT_TRUE(qv::test::click(button(panel, "Loại việc")));
  settle();
  Gtk::Window* types = dialogWith("Loại việc");
  ASSERT_NE(types, nullptr);
  // This count serves as the base for the rest of the test: the type sends nothing, the
  // description adds one and the title one more.
  const std::size_t before = bodiesOf("update").size();
  EXPECT_EQ(findByText(types, "Việc sản xuất"), nullptr);
  EXPECT_NE(findByText(types, "Việc thường"), nullptr);
  // This is the type the task already has, so picking it closes the matter without a request.
  ASSERT_TRUE(qv::test::click(button(*types, "Hạng mục thi công")));
  settle();
  finishLoads();
  EXPECT_EQ(bodiesOf("update").size(), before);

  // The description is saved as it stands, also unchanged.
  ASSERT_TRUE(qv::test::click(button(panel, "Sửa")));
  settle();
  Gtk::Window* description = dialogWith("Mô tả công việc");
  ASSERT_NE(description, nullptr);
  answerDialog(*description, "Lưu", std::nullopt);
  ASSERT_EQ(bodiesOf("update").size(), before + 1);
  // Looking for one fragment is enough to show that the dialog was filled with the task's own
  // description and did not save an empty text.
  EXPECT_NE(sent("update", before).at("fields").value("description", "").find("KC-03"), std::string::npos);

  // An emptied title sends nothing; a changed one is sent trimmed when the field is left.
  Gtk::Entry& title = *mappedOfType<Gtk::Entry>(panel).at(0);
  for (const char* typed : {"   ", "  Đổ bê tông sàn tầng 3 (đợt 2) "}) {
    // The earlier row clicks scrolled the panel down, so the title has to be brought back before
    // it can be clicked.
    scrollIntoView(title);
    ASSERT_TRUE(qv::test::click(title));
    title.set_text(typed);
    ASSERT_TRUE(qv::test::pressKey(title, GDK_KEY_Return));
    settle();
    finishLoads();
  }
  const auto bodies = bodiesOf("update");
  // Two over the base are the description and the second title. Had the blank title been sent,
  // there would be three.
  ASSERT_EQ(bodies.size(), before + 2);
  EXPECT_EQ(bodies.back().at("fields"), (Json{{"title", "Đổ bê tông sàn tầng 3 (đợt 2)"}}));

  // A production task's type row opens nothing; without edit rights no row does.
  for (const char* change : {"production", "read-only"}) {
    serveTask([&](Json& answer) {
      if (change == std::string("production")) {
        answer["task_type"] = "production";
      } else {
        answer["can_edit"] = false;
      }
    });
    bumpTaskRefresh(scope());
    finishLoads();
    // The row may still be shown as plain text: the cast gives null for a widget of another type
    // and also for no widget at all. A HoverRegion is what makes a row open its editor.
    EXPECT_EQ(dynamic_cast<ui::HoverRegion*>(findByName(&panel, "Loại việc")), nullptr) << change;
    // Tags tell the two cases apart: a production task locks its type but keeps its tags editable,
    // while missing edit rights lock both.
    EXPECT_EQ(dynamic_cast<ui::HoverRegion*>(findByName(&panel, "Tags")) != nullptr, change == std::string("production"));
  }
}

TEST_F(TaskDetailTest, ThePeopleEditorsPickAmongTheProjectsMembers) {
  TaskDetailPanel& panel = openPanel();
  // Lan Anh (1) is assigned; ticking Minh Quân (2) sends both ids as text.
  ASSERT_TRUE(qv::test::click(button(panel, "Người thực hiện")));
  settle();
  finishLoads();
  // The panel shows this name too. dialogWith() skips the main window, so what it returns is the
  // picker.
  Gtk::Window* picker = dialogWith("Minh Quân");
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(qv::test::click(*findByName(picker, "Minh Quân")));
  settle();
  ASSERT_TRUE(qv::test::click(button(*picker, "Xong")));
  settle();
  finishLoads();
  ASSERT_EQ(bodiesOf("update").size(), 1u);
  // The full list is sent and not just the added person, so leaving out "1" here would mean taking
  // Lan Anh off the task.
  EXPECT_EQ(sent("update").at("fields"), (Json{{"assigned_users", {"1", "2"}}}));
  EXPECT_TRUE(shows("Đã cập nhật người thực hiện"));

  // The reviewer is one tap.
  ASSERT_TRUE(qv::test::click(button(panel, "Người đánh giá")));
  settle();
  finishLoads();
  picker = dialogWith("Lan Anh");
  ASSERT_NE(picker, nullptr);
  // No confirm button follows: the tap itself sends the choice, as a single id and not as a list.
  ASSERT_TRUE(qv::test::click(*findByName(picker, "Lan Anh")));
  settle();
  finishLoads();
  ASSERT_EQ(bodiesOf("update").size(), 2u);
  EXPECT_EQ(sent("update", 1).at("fields"), (Json{{"quality_inspector", "1"}}));
}

TEST_F(TaskDetailTest, EnterSendsACommentShiftEnterBreaksTheLine) {
  TaskDetailPanel& panel = openPanel();
  // The composer is the last text view in the panel. A text view placed below it would be picked
  // up here instead.
  Gtk::TextView& composer = *mappedOfType<Gtk::TextView>(panel).back();
  ASSERT_TRUE(qv::test::click(composer));
  ASSERT_TRUE(qv::test::typeText(composer, "   "));
  ASSERT_TRUE(qv::test::pressKey(composer, GDK_KEY_Return));
  settle();
  finishLoads();
  EXPECT_TRUE(bodiesOf("comment").empty()) << "a blank comment is not sent";
  // The field is emptied by hand so that the exact comparison below does not depend on what the
  // blank attempt left behind.
  composer.get_buffer()->set_text("");
  ASSERT_TRUE(qv::test::typeText(composer, "Xong"));
  ASSERT_TRUE(qv::test::pressKey(composer, GDK_KEY_Return, GDK_SHIFT_MASK));
  ASSERT_TRUE(qv::test::typeText(composer, "mai nghiệm thu"));
  ASSERT_TRUE(qv::test::pressKey(composer, GDK_KEY_Return));
  settle();
  finishLoads();
  ASSERT_EQ(bodiesOf("comment").size(), 1u);
  // One request holding both lines proves that Shift+Enter added a line break and did not send the
  // first line on its own.
  EXPECT_EQ(bodiesOf("comment").at(0).value("content", ""), "Xong\nmai nghiệm thu");
  EXPECT_EQ(composer.get_buffer()->get_text(), "") << "cleared once sent";

  // A refused comment keeps its text.
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-task"}, {"action", "comment"}, {"status", 200},
                                       {"body", {{"status", "error"}, {"message", "Không có quyền"}}}}}),
                         true);
  ASSERT_TRUE(qv::test::typeText(composer, "Lần nữa"));
  ASSERT_TRUE(qv::test::pressKey(composer, GDK_KEY_Return));
  settle();
  finishLoads();
  EXPECT_EQ(composer.get_buffer()->get_text(), "Lần nữa");
  EXPECT_TRUE(shows("Không có quyền"));
}

TEST_F(TaskDetailTest, TheHeaderCopiesWatchesOpensOnTheWebAndDeletes) {
  // The selection is set so that the end of the test can see the deletion clear it. openPanel()
  // passes the id to the panel directly and does not set it.
  scope().set(selectedTaskIdProvider, std::optional<std::string>("501"));
  TaskDetailPanel& panel = openPanel();
  ASSERT_TRUE(qv::test::click(button(panel, "Chép mã")));
  settle();
  EXPECT_EQ(Gtk::Clipboard::get()->wait_for_text(), "TSK-501");
  EXPECT_TRUE(shows("Đã chép TSK-501"));

  ASSERT_TRUE(qv::test::click(button(panel, "Theo dõi")));
  settle();
  finishLoads();
  // The default is false, so a request without "on" fails here.
  EXPECT_EQ(bodiesOf("watch").at(0).value("on", false), true);
  EXPECT_TRUE(shows("Đang theo dõi công việc này"));

  // A link without an address, or one that is no web address, opens nothing.
  for (const Json& url : {Json(nullptr), Json("file:///etc/passwd")}) {
    Json data = Json::object();
    if (!url.is_null()) data["url"] = url;
    fixture_.server.script(Json::array({taskRule("web_link", data)}));
    // The choice is handed to the panel directly, which keeps this part independent of the popup
    // menu. The menu's own content is checked further down.
    panel.onMenuChoice("web");
    finishLoads();
    settle();
    EXPECT_TRUE(shows("Không tạo được link")) << url.dump();
  }
  EXPECT_EQ(sent("web_link", bodiesOf("web_link").size() - 1), (Json{{"task_id", "501"}}));

  // The menu offers what the rights allow, built afresh each time it opens.
  for (const bool rights : {true, false}) {
    if (!rights) {
      serveTask([](Json& answer) {
        answer["can_edit"] = false;
        answer["can_delete"] = false;
      });
      bumpTaskRefresh(scope());
      finishLoads();
    }
    ASSERT_TRUE(qv::test::click(button(panel, "Thêm")));
    settle();
    // A null root searches all windows. The popup menu is not inside the panel's host, so shows()
    // would not find its entries.
    EXPECT_NE(findByText(nullptr, "Mở trên web"), nullptr);
    EXPECT_EQ(findByText(nullptr, "Lưu làm mẫu") != nullptr, rights);
    EXPECT_EQ(findByText(nullptr, "Xoá") != nullptr, rights);
    // The menu is closed before the next round, so that its old entries are not found and counted
    // for the new rights.
    ASSERT_TRUE(qv::test::pressKey(*findByText(nullptr, "Mở trên web"), GDK_KEY_Escape));
    settle();
  }
  // An unchanged fixture answer gives the rights back before the deletion is tried.
  serveTask([](Json&) {});
  bumpTaskRefresh(scope());
  finishLoads();

  panel.onMenuChoice("delete");
  settle();
  Gtk::Window* confirm = dialogWith("Xoá công việc?");
  ASSERT_NE(confirm, nullptr);
  answerDialog(*confirm, "Xoá", std::nullopt);
  EXPECT_EQ(bodiesOf("delete").size(), 1u);
  // Clearing the selection after the deletion keeps the app from staying on a task that no longer
  // exists.
  EXPECT_EQ(scope().read(selectedTaskIdProvider), std::nullopt);
}

TEST_F(TaskDetailTest, AFailedFirstLoadShowsWhyAndStillCloses) {
  // The failure is an error in the body under HTTP status 200, and it is the very first answer, so
  // the panel has no earlier task to fall back on.
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-task"}, {"action", "task"}, {"status", 200},
                                       {"body", {{"status", "error"}, {"message", "Không tìm thấy công việc"}}}}}));
  scope().set(selectedTaskIdProvider, std::optional<std::string>("501"));
  TaskDetailPanel& panel = openPanel();
  EXPECT_TRUE(shows("Không tìm thấy công việc"));
  // No entry means that no title field was built for a task that never arrived.
  EXPECT_TRUE(mappedOfType<Gtk::Entry>(panel).empty());
  ASSERT_TRUE(qv::test::click(button(panel, "Đóng")));
  settle();
  EXPECT_EQ(scope().read(selectedTaskIdProvider), std::nullopt) << "without a close action the task closes";
}

// The request outlives its panel. Its answer must still reach the shared counter, so the handling
// of the answer may rely on the scope but not on the panel.
TEST_F(TaskDetailTest, AnAnswerAfterThePanelClosedStillRaisesTheCounter) {
  // The "hold" key makes the server keep this answer back until it is released by the same name,
  // which gives the test time to remove the panel in between.
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-task"}, {"action", "set_status"}, {"hold", "late"},
                                       {"status", 200}, {"body", test::taskAnswer({{"ok", true}})}}}),
                         true);
  bool closed = false;
  TaskDetailPanel& panel = openPanel([&closed] { closed = true; });
  // The given close action just sets a flag and removes nothing, so the panel stays usable for the
  // click that follows.
  ASSERT_TRUE(qv::test::click(button(panel, "Đóng")));
  EXPECT_TRUE(closed) << "the given close runs";
  ASSERT_TRUE(qv::test::click(button(panel, "Hoàn thành")));
  settle();
  // Read while the answer is still held, so the one step expected at the end can come from nothing
  // but the late answer.
  const int before = scope().read(taskRefreshProvider);
  // The panel leaves its host before it is deleted, and both happen before the release. In the
  // other order the answer could arrive while the panel still lives.
  host_->remove();
  delete &panel;
  fixture_.server.control("POST", "/__control/release", {{"hold", "late"}});
  finishLoads();
  settle();
  EXPECT_EQ(scope().read(taskRefreshProvider), before + 1);
}

}  // namespace
}  // namespace qv::tasks
