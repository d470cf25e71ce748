// The review of AI answers and the scheduled AI reports in real windows over a real account and
// the scripted server: the list's requests and pager, the rows, the answer's detail and its
// feedback, a schedule run, and the schedule dialog's checks and save.
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include <cstdlib>

#include "app/ai/assist/reports/reports_actions.h"
#include "app/ai/assist/reports/reports_dialog.h"
#include "app/ai/assist/reports/reports_list.h"
#include "app/ai/assist/review/review_detail_dialog.h"
#include "app/ai/assist/review/review_screen.h"
#include "app/ai/platform/hub/ai_hub_slots.h"
#include "app/ai/platform/pieces/pieces_report_card.h"
#include "app/ai/platform/pieces/pieces_review_row.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_debounced_search.h"
#include "app/ui_kit/ui_kit_long_text.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/ai/assist_window_test_support.h"

namespace qv::ai {
namespace {

using qv::test::findByName;
using qv::test::findByText;

Json reviewItem(int id, const std::string& query) {
  return Json{{"id", id},          {"review_status", "pending"}, {"channel_name", "Zalo OA"},
              {"agent_role", "support"}, {"created_at", "2026-03-14 09:30:00"}, {"user_query", query},
              {"ai_response", "Dạ vâng ạ."}, {"tool_trace", Json::array()}};
}

// A page of count answers with the given total.
Json listPage(int first, int count, const Json& total) {
  Json items = Json::array();
  for (int i = 0; i < count; ++i) items.push_back(reviewItem(first + i, "Câu hỏi " + std::to_string(first + i)));
  Json data{{"data", items}};
  // A null total leaves the key out altogether, so the caller can play a server that does not
  // count its answers.
  if (!total.is_null()) data["total"] = total;
  return data;
}

Json pageRule(int page, const Json& data) {
  Json rule = test::assistAnswer("review_list", data);
  // The rule answers requests for this page number, which lets one script hold a different answer
  // for each page.
  rule["match"] = {{"page", page}};
  return rule;
}

// Searches depth first and starts with root itself, so the first match in child order wins. A null
// root gives null, so the result of a failed lookup can be passed straight in.
template <class W>
W* descendant(Gtk::Widget* root) {
  if (!root) return nullptr;
  if (auto* typed = dynamic_cast<W*>(root)) return typed;
  if (auto* container = dynamic_cast<Gtk::Container*>(root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (W* found = descendant<W>(child)) return found;
    }
  }
  return nullptr;
}

// The widgets below root whose widget name is name.
std::vector<Gtk::Widget*> named(Gtk::Widget* root, const std::string& name) {
  std::vector<Gtk::Widget*> found;
  if (!root) return found;
  // Unlike descendant, the search goes on below a match and gathers them all, so tests can check
  // an exact count, such as one failed tool and no second.
  if (root->get_name() == name) found.push_back(root);
  if (auto* container = dynamic_cast<Gtk::Container*>(root)) {
    for (Gtk::Widget* child : container->get_children()) {
      for (Gtk::Widget* w : named(child, name)) found.push_back(w);
    }
  }
  return found;
}

template <class W>
W* shownWindow() {
  for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
    // Windows that exist but are not mapped are passed over. The tests use this both to wait for a
    // dialog to open and, by waiting for null, to see that it has closed.
    if (auto* typed = dynamic_cast<W*>(w); typed && typed->get_mapped()) return typed;
  }
  return nullptr;
}

class ReviewScreensTest : public test::AssistWindowTest {
 protected:
  ReviewScreensTest() : test::AssistWindowTest(1200, 800) {}
  // Puts a section into the window inside a message bar host and returns that host, so a search
  // from it finds the section's rows as well as the host's own messages. An earlier section is
  // taken out first, because a GTK window holds a single child.
  Gtk::Widget& showSection(Gtk::Widget* section) {
    if (window().get_child()) window().remove();
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    host->add(*section);
    if (auto* view = dynamic_cast<View*>(section)) view->setScope(fixture().scope.get());
    // Some sections come wrapped in a message bar host of their own. The view is then one level
    // further down and has to get its scope there.
    if (auto* inner = dynamic_cast<ui::MessageBarHost*>(section)) {
      if (auto* view = dynamic_cast<View*>(inner->get_child())) view->setScope(fixture().scope.get());
    }
    show(*host);
    settle();
    return *host;
  }
  // A button whose label or name is text, once it is shown.
  Gtk::Button* button(Gtk::Widget* root, const std::string& text) {
    Gtk::Button* found = nullptr;
    // A text match is often the label inside the button, so the search climbs from it to the
    // nearest button. If none turns up in time the result is null, after the full wait. To check
    // that a button is absent, use findByText instead.
    waitFor([&] {
      Gtk::Widget* w = findByText(root, text);
      if (!w) w = findByName(root, text);
      while (w && !dynamic_cast<Gtk::Button*>(w)) w = w->get_parent();
      found = dynamic_cast<Gtk::Button*>(w);
      return found != nullptr;
    });
    return found;
  }
};

TEST_F(ReviewScreensTest, TheListAsksByFilterSearchStateAndPeriod) {
  Gtk::Widget& host = showSection(buildAiReviewList());
  // Waits for the request to go out before reading it, since sent() would be empty at first and
  // front() needs an element.
  ASSERT_TRUE(waitFor([&] { return !sent("review_list").empty() && findByText(&host, "Câu hỏi 1") == nullptr; }));
  const Json first = sent("review_list").front();
  EXPECT_EQ(first["status"], "pending");
  EXPECT_EQ(first["days"], 7);
  EXPECT_EQ(first["page"], 1);
  EXPECT_EQ(first["page_size"], 30);
  EXPECT_EQ(first["q"], "");
  ASSERT_TRUE(waitFor([&] { return findByText(&host, "Shop còn áo size M không?") != nullptr; }));

  // Typing quickly sends one list request, 400 ms after the last key.
  auto* search = descendant<ui::DebouncedSearchField>(&host);
  ASSERT_NE(search, nullptr);
  const std::size_t before = sent("review_list").size();
  // Each text replaces the last after 100 ms, so the four steps add up to 400 ms since the first
  // one. A timer that was not started anew by each change would have fired by the end of the loop,
  // and the count below would show it.
  for (const char* text : {"g", "giao", "giao hà", "giao hàng"}) {
    search->entry().set_text(text);
    clock_->advance(100);
  }
  settle();
  EXPECT_EQ(sent("review_list").size(), before);
  clock_->advance(400);
  ASSERT_TRUE(waitFor([&] { return sent("review_list").size() == before + 1; }));
  EXPECT_EQ(sent("review_list").back()["q"], "giao hàng");
  // The wait above ends at the first new request. Settling and counting again catches a second one
  // that would follow late.
  settle();
  EXPECT_EQ(sent("review_list").size(), before + 1);

  // The selected state's card again shows every state.
  Gtk::Widget* pending = findByName(&host, "Chờ duyệt");
  ASSERT_NE(pending, nullptr);
  ASSERT_TRUE(qv::test::click(*pending));
  // The list opens on the pending state, so this click lands on the card that is already selected.
  // It has to clear the filter, which goes out as an empty status.
  ASSERT_TRUE(waitFor([&] { return sent("review_list").back()["status"] == ""; }));

  // A new period reads its counts and the first page.
  Gtk::Widget* month = findByText(&host, "30 ngày");
  ASSERT_NE(month, nullptr);
  ASSERT_TRUE(qv::test::click(*month));
  ASSERT_TRUE(waitFor([&] { return !sent("review_stats").empty() && sent("review_stats").back()["days"] == 30; }));
  ASSERT_TRUE(waitFor([&] { return sent("review_list").back()["days"] == 30; }));
  EXPECT_EQ(sent("review_list").back()["page"], 1);
  // Changing the period keeps the search text; just the page goes back to the first.
  EXPECT_EQ(sent("review_list").back()["q"], "giao hàng");
  screenshot("ai-review-light");
  ui::installAppTheme(ui::Brightness::dark);
  settle();
  // The theme belongs to the whole application, so the picture has to wait for a frame drawn in
  // the new one. The light theme is put back at the end, or later tests would run in the dark.
  ASSERT_TRUE(qv::test::waitForFrame(host));
  screenshot("ai-review-dark");
  ui::installAppTheme(ui::Brightness::light);
}

TEST_F(ReviewScreensTest, ThePagerFollowsTheTotal) {
  // With 30 answers to a page, a total of 31 is the smallest that needs a second page: the first
  // rule gives answers 1 to 30 and the second gives number 31 alone.
  server().script(Json::array({pageRule(1, listPage(1, 30, 31)), pageRule(2, listPage(31, 1, 31))}));
  Gtk::Widget& host = showSection(buildAiReviewList());
  ASSERT_TRUE(waitFor([&] { return findByText(&host, "Trang 1 · 31 câu") != nullptr; }));
  Gtk::Button* next = button(&host, "Sau ›");
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->get_sensitive());
  EXPECT_FALSE(button(&host, "‹ Trước")->get_sensitive());
  ASSERT_TRUE(qv::test::click(*next));
  ASSERT_TRUE(waitFor([&] { return findByText(&host, "Trang 2 · 31 câu") != nullptr; }));
  EXPECT_EQ(sent("review_list").back()["page"], 2);
  // Page 2 ends at answer 31 of 31, so there is nothing after it and the way forward closes while
  // the way back opens.
  EXPECT_FALSE(button(&host, "Sau ›")->get_sensitive());
  EXPECT_TRUE(button(&host, "‹ Trước")->get_sensitive());

  // A full page that holds every answer, and a page without a total, show no pager.
  for (const Json& total : {Json(30), Json()}) {
    server().script(Json::array({test::assistAnswer("review_list", listPage(1, 30, total))}));
    static_cast<AiReviewScreen*>(descendant<AiReviewScreen>(&host))->patchFilter({{"status", "approved"}});
    ASSERT_TRUE(waitFor([&] { return findByText(&host, "Câu hỏi 30") != nullptr && !findByText(&host, "Trang 2 · 31 câu"); }));
    settle();
    EXPECT_EQ(findByText(&host, "Sau ›"), nullptr) << total.dump();
    EXPECT_EQ(findByText(&host, "Trang 1 · 30 câu"), nullptr) << total.dump();
    showSection(buildAiReviewList());
  }
}

TEST_F(ReviewScreensTest, RowsShowTheirStateRoleAndFailedTools) {
  // The items cover the gaps in the data: no state, a state and a role the app has no label for,
  // and no source at all. The bare 5 in the tool list is not an object and has to be skipped, so
  // the first item gives one good and one failed tool.
  const Json items = Json::parse(R"([
    {"id": 1, "channel_name": "Fanpage", "agent_role": "sales", "user_query": "Không trạng thái",
     "tool_trace": [{"name": "catalog.find", "success": true}, {"name": "stock.check", "success": false}, 5]},
    {"id": 2, "review_status": "escalated", "channel_name": "Zalo", "agent_role": "care_vip",
     "provider_name": "Claude", "model_name": "sonnet", "user_query": "Trạng thái lạ"},
    {"id": 3, "review_status": "corrected", "user_query": "Không nguồn"}])");
  struct Case {
    int index;
    std::string state;
    ui::AppColor colour;
    std::string source;
  };
  for (const Case& c : std::vector<Case>{{0, "Chờ duyệt", ui::AppColor::fromHex("#D97706"), "Fanpage · Sales"},
                                          {1, "escalated", ui::AppColor::fromHex("#94A3B8"), "Zalo · care_vip · Claude sonnet"},
                                          {2, "Đã sửa", ui::AppColor::fromHex("#0EA5E9"), ""}}) {
    const Json& item = items[static_cast<std::size_t>(c.index)];
    // reviewStateOf turns a missing state into "pending". For the item without one, the label is
    // asked for with an empty text instead, so that this fallback of the label is covered too.
    EXPECT_EQ(ReviewStatusLabels::label(reviewStateOf(item) == "pending" && !item.contains("review_status")
                                            ? ""
                                            : reviewStateOf(item)),
              c.state);
    // A state without a label, such as "escalated", is shown as it was received and gets the grey
    // colour.
    EXPECT_EQ(ReviewStatusLabels::colour(reviewStateOf(item)), c.colour) << c.state;
    // The line joins the parts that are there, with provider and model sharing one part. A known
    // role gets its label ("sales" becomes "Sales"), an unknown one stays as it is, and an item
    // with no parts gives an empty line without separators.
    EXPECT_EQ(reviewSourceLine(item), c.source);
  }
  server().script(Json::array({test::assistAnswer("review_list", {{"data", items}, {"total", 3}})}));
  Gtk::Widget& host = showSection(buildAiReviewList());
  ASSERT_TRUE(waitFor([&] { return findByText(&host, "Không trạng thái") != nullptr; }));
  EXPECT_NE(findByText(&host, "Fanpage · Sales"), nullptr);
  EXPECT_NE(findByText(&host, "escalated"), nullptr);
  EXPECT_EQ(named(&host, "tool-failed").size(), 1u);
  EXPECT_EQ(named(&host, "tool-ok").size(), 1u);
}

TEST_F(ReviewScreensTest, TheDetailShowsTheCallsAndSendsItsFeedback) {
  Gtk::Widget& host = showSection(buildAiReviewList());
  ASSERT_TRUE(waitFor([&] { return findByText(&host, "Shop còn áo size M không?") != nullptr; }));
  ASSERT_TRUE(qv::test::click(*findByText(&host, "Shop còn áo size M không?")));
  AiReviewDetailDialog* dialog = nullptr;
  // The dialog opens before its answer has been read, so the wait needs both: a mapped window and
  // a loaded item. Checking the texts earlier would look at an empty dialog.
  ASSERT_TRUE(waitFor([&] { return (dialog = shownWindow<AiReviewDetailDialog>()) && dialog->item(); }));
  EXPECT_EQ(sent("review_detail").back()["log_id"], "301");
  settle();
  EXPECT_NE(findByText(dialog, "orders.search  ·  120 ms"), nullptr);
  EXPECT_NE(findByText(dialog, "shipping.track  ·  2300 ms  ·  LỖI Hết thời gian chờ"), nullptr);
  EXPECT_EQ(named(dialog, "call-failed").size(), 1u);
  EXPECT_NE(findByText(dialog, "NGUỒN TRI THỨC: Chính sách giao hàng · Bảng phí vận chuyển · FAQ đơn hàng"), nullptr);
  EXPECT_NE(findByText(dialog, "BẢN SỬA CỦA NHÂN VIÊN"), nullptr);
  qv::test::saveScreenshot(*dialog, qv::test::screenshotPath("ai-review-detail-light"));

  // "Sửa lại" edits the stored correction; a blank one is refused here.
  ASSERT_TRUE(qv::test::click(*button(dialog, "Sửa lại")));
  ASSERT_TRUE(waitFor([&] { return dialog->correcting(); }));
  EXPECT_EQ(dialog->correctionField().get_buffer()->get_text(), "Dạ đơn 1042 đã rời kho, chiều nay anh/chị nhận được ạ.");
  // While the correction is being edited, its read-only block goes away, so the same text is not
  // shown twice.
  EXPECT_EQ(findByText(dialog, "BẢN SỬA CỦA NHÂN VIÊN"), nullptr);
  dialog->correctionField().get_buffer()->set_text("   ");
  ASSERT_TRUE(qv::test::click(*button(dialog, "Lưu bản sửa")));
  // The refusal happens in the dialog: the error appears and no feedback request goes out.
  ASSERT_TRUE(waitFor([&] { return dialog->error() == std::optional<std::string>("Nhập câu trả lời đúng"); }));
  settle();
  EXPECT_TRUE(sent("review_feedback").empty());

  // A note of blanks is not sent; a saved review closes and reads the list and counts again.
  const std::size_t lists = sent("review_list").size();
  const std::size_t stats = sent("review_stats").size();
  dialog->noteField().set_text("  ");
  Gtk::Button* approve = button(dialog, "Duyệt");
  ASSERT_NE(approve, nullptr);
  // Approving stays possible while the correction form is open and blank, since an approval needs
  // no correction.
  EXPECT_TRUE(approve->get_sensitive());
  ASSERT_TRUE(qv::test::click(*approve));

  ASSERT_TRUE(waitFor([&] { return !sent("review_feedback").empty(); }));
  const Json feedback = sent("review_feedback").front();
  EXPECT_EQ(feedback["log_id"], "301");
  EXPECT_EQ(feedback["review_action"], "approve");
  // Blank fields are left out of the request and not sent as empty texts. The correction is
  // missing for a second reason too: it goes with the action "correct" and this one is "approve".
  EXPECT_FALSE(feedback.contains("note"));
  EXPECT_FALSE(feedback.contains("correction"));
  ASSERT_TRUE(waitFor([&] { return shownWindow<AiReviewDetailDialog>() == nullptr; }));
  ASSERT_TRUE(waitFor([&] { return sent("review_list").size() > lists && sent("review_stats").size() > stats; }));
}

TEST_F(ReviewScreensTest, ASavedCorrectionAndANoteGoOut) {
  // Both texts are trimmed before they go out. In the next check, a correction typed before
  // choosing "reject" is dropped, and so is the empty note.
  EXPECT_EQ(reviewFeedbackParams("7", "correct", "  Đúng là vậy  ", " xem lại "),
            (Json{{"log_id", "7"}, {"review_action", "correct"}, {"correction", "Đúng là vậy"}, {"note", "xem lại"}}));
  EXPECT_EQ(reviewFeedbackParams("7", "reject", "bỏ qua", ""), (Json{{"log_id", "7"}, {"review_action", "reject"}}));
  // A missing duration reads as 0 ms, and a failure without a message still gets its error mark,
  // with the blank after it.
  EXPECT_EQ(reviewCallLine(Json{{"name", "a"}, {"success", false}}), "a  ·  0 ms  ·  LỖI ");
  // The keys come out in alphabetical order, so "at" leads although it was written last. A nested
  // object is written as key and value on the same line, and a list is joined with commas.
  EXPECT_EQ(reviewCallValueText(Json::parse(R"({"code": "NX-1", "ids": [1, 2], "at": {"x": 3}})")),
            "at: x: 3\ncode: NX-1\nids: 1, 2");
  // A source that has no title keeps its place as an empty text, which is why two separators stand
  // next to each other.
  EXPECT_EQ(reviewSourcesText(Json{{"rag_sources", Json::parse(R"(["x", {"id": 1}, "y"])")}}), "x ·  · y");
  // An empty full trace counts as missing, so the short trace is used and its one call is shown.
  EXPECT_EQ(reviewDetailCalls(Json{{"tool_trace_full", Json::array()}, {"tool_trace", Json::parse(R"([{"name": "t"}])")}})
                .size(),
            1u);
}

Json schedulesRule(const Json& schedules) { return test::assistAnswer("schedules", {{"schedules", schedules}}); }

TEST_F(ReviewScreensTest, RunningASchedulePausesItsButtonAndReportsWhereItWent) {
  const Json schedules = Json::parse(R"([
    {"id": 41, "title": "Báo cáo dự án A", "kind": "project", "enabled": true, "time": "08:00", "weekdays_label": "T2–T6",
     "next_run_at": "2026-03-16T01:00:00Z", "last_status": "ok", "last_run_at": "2026-03-13 08:00:00",
     "recipients": [{"id": 2, "name": "Lan"}, {"id": 5, "name": "Minh"}], "last_content": "# Tiến độ\n- Xong 80%", "run_count": 6},
    {"id": 42, "title": "Việc của tôi", "kind": "mine", "enabled": false, "time": "07:30", "weekdays_label": "T2",
     "next_run_at": "2026-03-16T00:30:00Z", "last_status": "error", "run_count": 0}])");
  Json hold = test::assistAnswer("schedule_run", {{"title", "Tiến độ dự án A"}, {"sent", 3}});
  // The server keeps this answer back until the test releases the name "run". Without the hold,
  // the reply could arrive before the busy button had been looked at.
  hold["hold"] = "run";
  // The expected times below depend on the zone, so it is fixed at seven hours ahead of UTC, and
  // tzset makes the C library take it up. 01:00 with a Z then reads as 08:00 on the same day.
  setenv("TZ", "Asia/Ho_Chi_Minh", 1);
  tzset();
  server().script(Json::array({schedulesRule(schedules), hold}));
  Gtk::Widget& host = showSection(buildAiReportSchedules());
  ASSERT_TRUE(waitFor([&] { return findByText(&host, "Báo cáo dự án A") != nullptr; }));
  EXPECT_NE(findByText(&host, "Lần tới 08:00 16/03"), nullptr) << "a time with a zone in local time";
  EXPECT_NE(findByText(&host, "Gửi lần cuối 08:00 13/03"), nullptr);
  EXPECT_NE(findByText(&host, "Bạn + Lan, Minh"), nullptr);
  EXPECT_NE(findByText(&host, "Đã gửi 6 lần"), nullptr);
  // The time would have been 00:30 UTC plus seven hours, so 07:30. A schedule that is switched off
  // must not announce a next run, even when the server sends one.
  EXPECT_EQ(findByText(&host, "Lần tới 07:30 16/03"), nullptr) << "a schedule that is off";
  EXPECT_EQ(named(&host, "kind-off").size(), 1u);
  // The second schedule failed without a time or a message, so both places stay empty and the line
  // still appears.
  EXPECT_NE(findByText(&host, "Lỗi lần cuối (): "), nullptr);
  // Just the first schedule has a last content, so one button for the latest report is expected
  // and not one per row.
  EXPECT_EQ(qv::test::findAllByText(&host, "Bản mới nhất").size(), 1u);
  screenshot("ai-reports-light");

  Gtk::Button* run = button(&host, "Gửi ngay");
  ASSERT_NE(run, nullptr);
  ASSERT_TRUE(qv::test::click(*run));
  ASSERT_TRUE(waitFor([&] { return !sent("schedule_run").empty(); }));
  EXPECT_EQ(sent("schedule_run").front()["id"], "41");
  Gtk::Button* busy = button(&host, "Đang soạn & gửi…");
  ASSERT_NE(busy, nullptr);
  EXPECT_FALSE(busy->get_sensitive());
  server().control("POST", "/__control/release", Json{{"hold", "run"}});
  ASSERT_TRUE(waitFor([&] { return findByText(&host, "Đã gửi \"Tiến độ dự án A\" vào Tin nhắn (3 nơi nhận)") != nullptr; }));
  ASSERT_TRUE(waitFor([&] { return findByText(&host, "Đang soạn & gửi…") == nullptr; }));
  // Counted after the run has finished, so a second request sent during the hold would show up
  // here.
  EXPECT_EQ(sent("schedule_run").size(), 1u);
}

TEST_F(ReviewScreensTest, SwitchingDeletingAndReadingTheLatestReport) {
  const Json schedule = Json::parse(R"({"id": 41, "title": "Báo cáo dự án A", "enabled": true,
    "last_content": "# Tiến độ\n- Xong 80%", "last_run_at": "2026-03-13 08:00:00"})");
  server().script(Json::array({schedulesRule(Json::array({schedule}))}));
  Gtk::Widget& host = showSection(buildAiReportSchedules());
  ASSERT_TRUE(waitFor([&] { return findByText(&host, "Báo cáo dự án A") != nullptr; }));
  auto* list = descendant<AiReportScheduleList>(&host);
  ASSERT_NE(list, nullptr);
  auto* toggle = descendant<ui::CompactSwitch>(&host);
  ASSERT_NE(toggle, nullptr);
  const std::size_t reads = sent("schedules").size();
  ASSERT_TRUE(qv::test::click(*toggle));
  ASSERT_TRUE(waitFor([&] { return !sent("schedule_toggle").empty(); }));
  // Switching and deleting send the id as the number it was read as, while running a schedule
  // sends it as text. Comparing with the wrong type would fail.
  EXPECT_EQ(sent("schedule_toggle").front()["id"], 41);
  // The schedule was on, so the request carries the new value, false, and not the one it had.
  EXPECT_EQ(sent("schedule_toggle").front()["enabled"], false);
  ASSERT_TRUE(waitFor([&] { return sent("schedules").size() > reads; }));

  // Deleting asks first; only "Xoá" sends.
  for (const bool confirm : {false, true}) {
    deleteAiReport(*list, *fixture().scope, schedule);
    Gtk::Window* dialog = nullptr;
    ASSERT_TRUE(waitFor([&] {
      for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
        if (w->get_mapped() && findByText(w, "Xoá lịch báo cáo?")) dialog = w;
      }
      return dialog != nullptr;
    }));
    EXPECT_NE(findByText(dialog, "\"Báo cáo dự án A\" sẽ không được gửi nữa."), nullptr);
    ASSERT_TRUE(qv::test::click(*button(dialog, confirm ? "Xoá" : "Huỷ")));
    settle();
    if (confirm) {
      ASSERT_TRUE(waitFor([&] { return sent("schedule_delete").size() == 1u; }));
    } else {
      EXPECT_TRUE(sent("schedule_delete").empty());
    }
  }
  EXPECT_EQ(sent("schedule_delete").front()["id"], 41);

  ASSERT_TRUE(qv::test::click(*button(&host, "Bản mới nhất")));
  ui::FullTextDialog* latest = nullptr;
  ASSERT_TRUE(waitFor([&] { return (latest = shownWindow<ui::FullTextDialog>()) != nullptr; }));
  EXPECT_NE(findByText(latest, "Chép"), nullptr);
  closeWindowsOver(window());
}

TEST_F(ReviewScreensTest, AFailedOrEmptyReadSaysSoAndOffersAWayOn) {
  const Json failure{{"status", 500}, {"body", {{"status", "error"}, {"message", "Máy chủ bận"}}}};
  struct Case {
    bool reports;
    Json rule;
    std::vector<std::string> shown;
  };
  Json listFails{{"path", test::kAssistModule}, {"action", "review_list"}};
  // Adds the status and the error body to the rule, which until then says just which request it
  // answers.
  listFails.update(failure);
  Json schedulesFail{{"path", test::kAssistModule}, {"action", "schedules"}};
  schedulesFail.update(failure);
  for (const Case& c : std::vector<Case>{
           {false, listFails, {"Không tải được", "Chờ duyệt"}},
           {false, test::assistAnswer("review_list", {{"data", Json::array()}, {"total", 0}}),
            {"Không có câu trả lời nào", "Đổi bộ lọc / khoảng ngày để xem thêm."}},
           {true, schedulesFail, {"Thử lại", "Thêm lịch"}},
           {true, schedulesRule(Json::array()), {"Chưa có lịch báo cáo", "Thêm lịch"}}}) {
    server().script(Json::array({c.rule}));
    bumpAiAssistRefresh(*fixture().scope);
    Gtk::Widget& host = showSection(c.reports ? buildAiReportSchedules() : buildAiReviewList());
    for (const std::string& text : c.shown) {
      EXPECT_TRUE(waitFor([&] { return findByText(&host, text) != nullptr; })) << text;
    }
  }
  // "Thử lại" reads the schedules again.
  const std::size_t reads = sent("schedules").size();
  server().script(Json::array({schedulesFail}));
  bumpAiAssistRefresh(*fixture().scope);
  Gtk::Widget& host = showSection(buildAiReportSchedules());
  // The failed read has to be over before the requests are counted. Otherwise that read could be
  // mistaken for the one the button starts.
  ASSERT_TRUE(waitFor([&] { return sent("schedules").size() > reads && button(&host, "Thử lại"); }));
  const std::size_t before = sent("schedules").size();
  ASSERT_TRUE(qv::test::click(*button(&host, "Thử lại")));
  ASSERT_TRUE(waitFor([&] { return sent("schedules").size() > before; }));
}

class ScheduleDialogTest : public ReviewScreensTest {
 protected:
  // The dialog is opened from a list that is already in the window and has its scope, so
  // showSection runs first. Settling after the dialog is mapped lets its fields fill before a test
  // reads them.
  ui::FormDialog& open(AiReportScheduleDialogOptions options) {
    auto* view = Gtk::make_managed<AiReportScheduleList>();
    showSection(view);
    ui::FormDialog* dialog = showAiReportScheduleDialog(*view, std::move(options));
    EXPECT_NE(dialog, nullptr);
    EXPECT_TRUE(waitFor([&] { return dialog->get_mapped(); }));
    settle();
    return *dialog;
  }
  std::string comboText(ui::FormDialog& dialog, const std::string& name) {
    auto* combo = dynamic_cast<Gtk::ComboBoxText*>(findByName(&dialog, name));
    // A missing combo gives "(none)", so the comparison fails with a readable text instead of a
    // crash on a null pointer.
    return combo ? std::string(combo->get_active_text()) : std::string("(none)");
  }
  void confirm(ui::FormDialog& dialog) {
    dialog.submit();
    settle();
  }
};

TEST_F(ScheduleDialogTest, ANewScheduleAsksForAProjectAndADay) {
  ui::FormDialog& dialog = open({});
  EXPECT_NE(findByText(&dialog, "Báo cáo AI định kỳ"), nullptr);
  EXPECT_EQ(comboText(dialog, "Giờ"), "08 giờ");
  EXPECT_EQ(comboText(dialog, "Phút"), "00 phút");
  confirm(dialog);
  ASSERT_TRUE(waitFor([&] { return dialog.error() == std::optional<std::string>("Chọn dự án"); }));
  qv::test::saveScreenshot(dialog, qv::test::screenshotPath("ai-report-dialog-light"));
  // A personal schedule needs no project, so after this choice the missing project is no longer an
  // error and the field for the content is gone.
  ASSERT_TRUE(qv::test::click(*findByText(&dialog, "Việc của tôi (bản tin đầu ngày)")));
  settle();
  EXPECT_EQ(findByText(&dialog, "Nội dung"), nullptr);
  // A new schedule starts with Monday to Friday chosen, so one click on each of the five days
  // turns them all off and leaves none.
  for (const char* day : {"T2", "T3", "T4", "T5", "T6"}) ASSERT_TRUE(qv::test::click(*findByText(&dialog, day)));
  settle();
  confirm(dialog);
  ASSERT_TRUE(waitFor([&] { return dialog.error() == std::optional<std::string>("Chọn ít nhất một ngày trong tuần"); }));
  EXPECT_TRUE(sent("schedule_save").empty());
  // Friday is clicked before Monday, yet the days are saved in week order. They count from Monday
  // as 0, so T2 and T6 become 0 and 4.
  ASSERT_TRUE(qv::test::click(*findByText(&dialog, "T6")));
  ASSERT_TRUE(qv::test::click(*findByText(&dialog, "T2")));
  settle();
  confirm(dialog);
  ASSERT_TRUE(waitFor([&] { return !sent("schedule_save").empty(); }));
  const Json saved = sent("schedule_save").front();
  EXPECT_EQ(saved["kind"], "mine");
  EXPECT_EQ(saved["mode"], "report");
  EXPECT_FALSE(saved.contains("project_id"));
  EXPECT_EQ(saved["weekdays"], Json::parse("[0, 4]"));
  EXPECT_EQ(saved["hour"], 8);
}

TEST_F(ScheduleDialogTest, AStoredMinuteIsShownAndSavedAsItIs) {
  // The stored values are deliberately uneven: an unknown mode, days out of order and a note with
  // blanks around it. Saving without an edit turns the mode into "report", sorts the days to 0 and
  // 2 and trims the note, while the minute 10 stays as it is.
  const Json existing = Json::parse(R"({"id": 42, "kind": "project", "project_id": 12, "mode": "odd", "hour": 7,
    "minute": 10, "weekdays": [2, 0], "recipients": [{"id": 5, "name": "Minh"}], "note": " ngắn "})");
  ui::FormDialog& dialog = open({Json(), existing, ""});
  EXPECT_NE(findByText(&dialog, "Sửa lịch báo cáo AI"), nullptr);
  EXPECT_EQ(comboText(dialog, "Phút"), "10 phút");
  EXPECT_NE(findByName(&dialog, "Minh"), nullptr);
  confirm(dialog);
  ASSERT_TRUE(waitFor([&] { return !sent("schedule_save").empty(); }));
  const Json saved = sent("schedule_save").front();
  EXPECT_EQ(saved["id"], 42);
  EXPECT_EQ(saved["minute"], 10);
  EXPECT_EQ(saved["mode"], "report");
  EXPECT_EQ(saved["project_id"], 12);
  EXPECT_EQ(saved["weekdays"], Json::parse("[0, 2]"));
  EXPECT_EQ(saved["recipient_ids"], Json::parse("[5]"));
  EXPECT_EQ(saved["note"], "ngắn");
  // The stored minute takes its place in the order of the choices, second in the list, and is not
  // added at the end.
  EXPECT_EQ(reportMinuteOptions(10).at(1).second, "10 phút");
  // Project 9 is not among the projects on offer, so it is put in front under its stored name.
  // Without that entry the dialog could not show the schedule's own project.
  EXPECT_EQ(reportProjectOptions({Json{{"id", 3}, {"name", "Mở"}}}, "9", "Đã đóng").front(),
            (ui::FormOption{"9", "Đã đóng"}));
}

TEST_F(ScheduleDialogTest, ThePickerLeavesOutWhoIsChosenAndAddsThePickedOne) {
  const Json existing = Json::parse(R"({"id": 44, "kind": "mine", "weekdays": [0], "recipients": [{"id": 2, "name": "Minh Quân"}]})");
  ui::FormDialog& dialog = open({Json(), existing, ""});
  ASSERT_TRUE(qv::test::click(*findByText(&dialog, "Thêm người nhận")));
  Gtk::Window* picker = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      // The form itself is also a mapped window, so it is ruled out by its address, and the name
      // then tells the picker from the main window.
      if (w != &dialog && w->get_mapped() && findByText(w, "Lan Anh")) picker = w;
    }
    return picker != nullptr;
  }));
  EXPECT_EQ(findByText(picker, "Minh Quân"), nullptr);
  ASSERT_TRUE(qv::test::click(*findByText(picker, "Lan Anh")));
  ASSERT_TRUE(waitFor([&] { return findByName(&dialog, "Lan Anh") != nullptr; }));
  confirm(dialog);
  ASSERT_TRUE(waitFor([&] { return !sent("schedule_save").empty(); }));
  // Recipients keep the order in which they were added, so the new id 1 follows the stored 2. The
  // weekdays, by contrast, are sorted.
  EXPECT_EQ(sent("schedule_save").front()["recipient_ids"], Json::parse("[2, 1]"));
}

TEST(ReportTimes, ATimeWithAZoneIsShownInLocalTimeAndOneWithoutAsWritten) {
  setenv("TZ", "Asia/Ho_Chi_Minh", 1);
  tzset();
  EXPECT_EQ(formatHourDayMonth(Json("2026-03-16T01:00:00Z")), "08:00 16/03");
  // 01:00 at nine hours ahead is 16:00 UTC on the day before, and seven hours later that is 23:00.
  // The date has to move back along with the hour.
  EXPECT_EQ(formatHourDayMonth(Json("2026-03-16T01:00:00+09:00")), "23:00 15/03");
  EXPECT_EQ(formatHourDayMonth(Json("2026-03-16 06:05:00")), "06:05 16/03");
  // A text that is not a time, and a null, both give an empty text, so a row shows nothing instead
  // of a wrong date.
  EXPECT_EQ(formatHourDayMonth(Json("hôm qua")), "");
  EXPECT_EQ(formatHourDayMonth(Json()), "");
  // The review rows put the day before the hour, the other way round from the schedules, but
  // convert the zone in the same way.
  EXPECT_EQ(reviewRowTime("2026-03-16T01:00:00Z"), "16/03 08:00");
}

}  // namespace
}  // namespace qv::ai
