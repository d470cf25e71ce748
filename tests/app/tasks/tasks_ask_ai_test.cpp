// Asking the AI about a task or a project: the request and answer rules, and the dialog in a real
// window over the task detail against the scripted server, checked by what the server received.
#include <gtkmm/checkbutton.h>
#include <gtkmm/menuitem.h>

#include <fstream>

#include "app/ai/assist/reports/reports_dialog.h"
#include "app/ai/platform/shared/ai_shared_provider_picker.h"
#include "app/ai/platform/shared/ai_shared_provider_picker_menu.h"
#include "app/ai/platform/shared/ai_shared_provider_rows.h"
#include "app/tasks/tasks_ask_ai.h"
#include "app/tasks/tasks_ui_ask_ai.h"
#include "app/tasks/tasks_ui_ask_ai_schedule.h"
#include "app/tasks/tasks_ui_form_pieces.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_opened_windows.h"
#include "tests/app/tasks/tasks_detail_test_support.h"

namespace qv::tasks {
namespace {

using qv::test::findByName;
using qv::test::findByText;
using shell::test::mappedOfType;
using test::TaskDetailTest;
using test::taskRule;

// openFromPanel finds the panel's button by this exact text, so a change of the wording in the
// panel has to be made here too.
constexpr const char* kAskAiButton = "Hỏi AI: tóm tắt, đề xuất checklist, soạn bình luận, báo cáo";

// The expected objects are compared whole. An empty question or provider must therefore leave its
// key out of the request; sending the key with an empty string would fail the case.
TEST(AskAiRules, TheRequestCarriesOnlyWhatWasGiven) {
  struct Case {
    const char* mode;
    const char* question;
    const char* provider;
    Json expected;
  };
  // Questions are trimmed before they are judged: "  chú ý hạn  " goes out as "chú ý hạn", while "
  // \n " trims to nothing and so drops the key. The id stays the text "501", as the caller gave
  // it.
  const Case cases[] = {
      {"summary", "", "", Json{{"task_id", "501"}, {"mode", "summary"}, {"_slow", true}}},
      {"summary", "  chú ý hạn  ", "",
       Json{{"task_id", "501"}, {"mode", "summary"}, {"question", "chú ý hạn"}, {"_slow", true}}},
      {"ask", "Vì sao trễ?", "9",
       Json{{"task_id", "501"}, {"mode", "ask"}, {"question", "Vì sao trễ?"}, {"provider_id", "9"}, {"_slow", true}}},
      {"report", " \n ", "", Json{{"task_id", "501"}, {"mode", "report"}, {"_slow", true}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(askAiParams("task_id", Json("501"), c.mode, c.question, c.provider), c.expected) << c.mode;
  }
  // The key's name comes from the caller as well, so one function serves both tasks and projects.
  EXPECT_EQ(askAiParams("project_id", Json(12), "plan", "", ""),
            (Json{{"project_id", 12}, {"mode", "plan"}, {"_slow", true}}))
      << "the id goes out as it was given";
  // Only the free question is compulsory, and spaces alone count as blank. The summary mode
  // accepts an empty text because there it is an optional note.
  EXPECT_TRUE(askAiNeedsQuestion("ask", "  "));
  EXPECT_FALSE(askAiNeedsQuestion("ask", "x"));
  EXPECT_FALSE(askAiNeedsQuestion("summary", ""));
}

// The provider line joins name, model and token count with " · ". Items that are not text are
// turned into text, so the number 2 is read as "2".
TEST(AskAiRules, TheAnswerReadsItsProviderLineAndItems) {
  const Json provider{{"name", "Trợ lý"}, {"model", "gpt"}};
  struct Case {
    Json answer;
    AskAiAnswer expected;
  };
  // Only a positive number adds the token part: 120 and 120.0 both give "120 token", while 0, -3
  // and the text "120" give none. A missing name still keeps its separator, hence " · m". Without
  // a provider there is no line at all, even with 50 tokens, and null content or items read as
  // empty.
  const Case cases[] = {
      {Json{{"content", "A"}, {"items", {"x", 2}}, {"tokens", 120}, {"provider", provider}},
       {"A", {"x", "2"}, std::string("Trợ lý · gpt · 120 token")}},
      {Json{{"content", "A"}, {"tokens", 120.0}, {"provider", provider}}, {"A", {}, std::string("Trợ lý · gpt · 120 token")}},
      {Json{{"content", "A"}, {"tokens", 0}, {"provider", provider}}, {"A", {}, std::string("Trợ lý · gpt")}},
      {Json{{"content", "A"}, {"tokens", -3}, {"provider", Json{{"model", "m"}}}}, {"A", {}, std::string(" · m")}},
      {Json{{"content", "A"}, {"tokens", "120"}, {"provider", provider}}, {"A", {}, std::string("Trợ lý · gpt")}},
      {Json{{"content", nullptr}, {"items", nullptr}, {"tokens", 50}}, {"", {}, std::nullopt}},
      {Json::object(), {"", {}, std::nullopt}},
  };
  for (const Case& c : cases) EXPECT_EQ(readAskAiAnswer(c.answer), c.expected) << c.answer.dump();
}

// The entries arrive mixed, c1, 7, c2, 9, to show that the grouping keeps the order inside each
// group. The last one has no provider_type and still counts among the server's AIs.
TEST(AskAiRules, TheServersAisComeBeforeThoseOfStaffMachines) {
  const std::vector<Json> entries{
      Json{{"id", "c1"}, {"name", "Claude Code"}, {"provider_type", "local_cli"}},
      Json{{"id", 7}, {"name", "Trợ lý"}, {"provider_type", "openai"}, {"is_default", true}},
      Json{{"id", "c2"}, {"name", "Codex CLI"}, {"provider_type", "local_cli"}},
      Json{{"id", "9"}, {"name", "Claude máy chủ"}},
  };
  // The picker's menu: the default entry, then each group under its divider and heading.
  std::vector<std::string> shown;
  // Each row is flattened to one string: an entry to its id, with "*" on the default, a heading to
  // its title, and whatever is left to "-". One comparison then covers order, dividers and
  // headings together.
  for (const ai::ProviderMenuRow& row : ai::providerMenuRows(entries, "", std::nullopt, std::nullopt)) {
    shown.push_back(row.kind == ai::ProviderMenuRow::Kind::entry ? row.id + (row.isDefault ? "*" : "")
                    : row.kind == ai::ProviderMenuRow::Kind::heading ? row.title
                                                                     : "-");
  }
  // The leading empty string is the default entry, which has no id of its own. The numeric id 7
  // comes out as the text "7".
  const std::vector<std::string> expected{"", "-", "AI qua API", "7*", "9", "-", "Máy nhân viên (Claude Code / Codex)",
                                          "c1", "c2"};
  EXPECT_EQ(shown, expected);
}

TEST(AskAiRules, SuggestedLinesGoAfterTheChecklistAsRead) {
  const std::vector<Json> checklist{Json{{"id", 1}, {"title", "a"}, {"order", 0}, {"cl_docs_preview", Json::array()}},
                                    Json{{"id", 2}, {"title", "b"}, {"order", 1}}};
  // Existing lines keep their id and place. New ones carry no id and continue the numbering: after
  // orders 0 and 1, "c" gets 2 and "d" gets 3.
  const Json list = checklistWithAiItems(checklist, {"c", "d"});
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0], (Json{{"id", 1}, {"title", "a"}, {"order", 0}})) << "previews are not sent back";
  // The whole object is compared, so the assignee, due date and approver fields must be present
  // and blank, not left out.
  EXPECT_EQ(list[3], (Json{{"title", "d"},
                           {"completed", false},
                           {"order", 3},
                           {"assigned_to", ""},
                           {"assigned_to_name", ""},
                           {"cl_due_date", ""},
                           {"needs_approval", false},
                           {"approver_id", ""},
                           {"approver_name", ""}}));
  EXPECT_EQ(list[2].at("order"), 2);
}

// A rule answering one assistants' action with data, or refusing it with the server's text.
Json assistRule(const char* action, Json data, std::optional<std::string> refusal = std::nullopt) {
  // The path and action name the request this rule answers. The status stays 200 for a refusal
  // too: it is the "error" in the body that tells the dialog the ask failed.
  Json rule{{"path", "/api/v1/app/api-ai-assist"},
            {"action", action},
            {"status", 200},
            {"body", test::taskAnswer(std::move(data))}};
  // The refusal replaces the whole body, so data plays no part when a refusal text is given.
  if (refusal) rule["body"] = Json{{"status", "error"}, {"message", *refusal}};
  return rule;
}

// Tests drive the dialog through openFromPanel and press, which both wait for the loads to finish,
// and then read what reached the server with assistBodies. Because of that wait, a request can be
// counted right after the press that caused it.
class AskAiDialogTest : public TaskDetailTest {
 protected:
  // The schedule dialog the account scope offers the task screens, as the session host fills it.
  void offerScheduleDialog() { scope().set(aiReportScheduleOpenerProvider, &ai::openAiReportScheduleForProject); }
  // Dialogs a case leaves open go before the next case's clicks.
  void TearDown() override {
    // The dialogs lie over the fixture's window, so they are closed and the closing is settled
    // before the base class takes its own things down.
    closeWindowsOver(window());
    settle();
    TaskDetailTest::TearDown();
  }
  // The Ask AI dialog opened from the panel's header button.
  Gtk::Window& openFromPanel(TaskDetailPanel& panel) {
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a reference.
    EXPECT_TRUE(qv::test::click(button(panel, kAskAiButton)));
    settle();
    finishLoads();
    // The dialog is recognised by its checklist mode, which a task's dialog offers and a project's
    // does not.
    Gtk::Window* dialog = dialogWith("Đề xuất checklist");
    EXPECT_NE(dialog, nullptr);
    static Gtk::Window none;
    return dialog ? *dialog : none;
  }
  // A failed ASSERT leaves only this helper. The test is marked as failed, but the caller runs on
  // with its next line.
  void press(Gtk::Window& dialog, const std::string& name) {
    ASSERT_TRUE(qv::test::click(button(dialog, name))) << name;
    settle();
    finishLoads();
  }
  // Bodies come back in the order of the server's request list, so the front is the earliest ask
  // of that action.
  std::vector<Json> assistBodies(const std::string& action) {
    std::vector<Json> bodies;
    for (const Json& request : fixture_.server.requests()) {
      if (request.value("path", "") == "/api/v1/app/api-ai-assist" && request.value("action", "") == action) {
        Json body = request.value("body", Json::object());
        // The action has already been used as the filter and the login field is the same concern
        // for every request; without them a body can be compared whole with the parameters of the
        // ask.
        body.erase("action");
        body.erase("tokenLoginApp");
        bodies.push_back(std::move(body));
      }
    }
    return bodies;
  }
  static bool holds(Gtk::Window& dialog, const std::string& text) { return findByText(&dialog, text) != nullptr; }
  // A message bar over the panel, which shows once the dialog has gone.
  bool waitUntilShown(const std::string& text) {
    return qv::test::waitUntil([&] {
      settle();
      return shows(text);
    });
  }
  // The expected text is read from the fixture itself, so editing the fixture does not break the
  // tests that compare with it. A missing file or key throws, which fails the test instead of
  // comparing with an empty string.
  static std::string fixtureAssistContent() {
    std::ifstream file(qv::test::TestServer::fixturesDir() + "/api-ai-assist/task_assist.json");
    return Json::parse(file).at("data").at("content").get<std::string>();
  }
};

TEST_F(AskAiDialogTest, ABlankFreeQuestionIsRefusedAndANoteGoesWithTheOtherModes) {
  TaskDetailPanel& panel = openPanel();
  Gtk::Window& dialog = openFromPanel(panel);
  EXPECT_TRUE(holds(dialog, "Hỏi AI về: Đổ bê tông sàn tầng 3"));
  EXPECT_TRUE(holds(dialog, "Lưu ý thêm cho AI (tuỳ chọn)"));

  press(dialog, "Hỏi tự do");
  EXPECT_TRUE(holds(dialog, "Câu hỏi của bạn về công việc này…"));
  press(dialog, "Hỏi AI");
  EXPECT_TRUE(holds(dialog, "Nhập câu hỏi"));
  EXPECT_TRUE(assistBodies("task_assist").empty()) << "nothing is sent";

  // In the summary mode the typed text is a note for the AI.
  press(dialog, "Tóm tắt");
  // The same text field serves the free question and the note, so the first one found is the right
  // one in either mode.
  auto fields = mappedOfType<Gtk::TextView>(dialog);
  ASSERT_FALSE(fields.empty());
  fields.front()->get_buffer()->set_text("  chú ý hạn bàn giao ");
  press(dialog, "Hỏi AI");
  ASSERT_EQ(assistBodies("task_assist").size(), 1u);
  // askAiParams adds _slow to the parameters, yet it must be gone from the body by the time the
  // server receives it. The note arrives trimmed.
  EXPECT_EQ(assistBodies("task_assist").front(),
            (Json{{"task_id", "501"}, {"mode", "summary"}, {"question", "chú ý hạn bàn giao"}}))
      << "the slow marker is never sent; no AI was chosen";
  // The complaint about the blank question must go once an ask succeeds.
  EXPECT_FALSE(holds(dialog, "Nhập câu hỏi"));
  EXPECT_TRUE(holds(dialog, "Trợ lý dự án · gpt-4o-mini · 120 token"));
  EXPECT_TRUE(holds(dialog, "Chép"));
  EXPECT_FALSE(holds(dialog, "Thêm 3 mục")) << "the items are offered only in the checklist mode";
  EXPECT_TRUE(mappedOfType<Gtk::CheckButton>(dialog).empty());
}

TEST_F(AskAiDialogTest, WithOneAiThereIsNoPickerAndNoChoiceIsSent) {
  // The rule is set before the dialog opens, because the list of AIs is loaded as part of opening
  // it.
  fixture_.server.script(Json::array(
      {assistRule("bootstrap", Json{{"providers", Json::array({Json{{"id", "7"}, {"name", "Trợ lý dự án"}}})}})}));
  TaskDetailPanel& panel = openPanel();
  Gtk::Window& dialog = openFromPanel(panel);
  EXPECT_TRUE(mappedOfType<ai::AiProviderPicker>(dialog).empty());
  press(dialog, "Hỏi AI");
  ASSERT_EQ(assistBodies("task_assist").size(), 1u);
  EXPECT_FALSE(assistBodies("task_assist").front().contains("provider_id"));
}

TEST_F(AskAiDialogTest, WithTwoAisThePickersChoiceIsSentUntilTheDefaultIsChosenAgain) {
  // The fixture's bootstrap has two AIs (and an entry that is no map).
  TaskDetailPanel& panel = openPanel();
  Gtk::Window& dialog = openFromPanel(panel);
  // The picker is looked up anew at each call, so no pointer to it is kept across an ask, which
  // changes what the dialog shows.
  auto choose = [&](const std::string& label) {
    auto pickers = mappedOfType<ai::AiProviderPicker>(dialog);
    ASSERT_EQ(pickers.size(), 1u);
    ASSERT_TRUE(qv::test::click(*pickers.front()));
    settle();
    ai::AiProviderPickerMenu* menu = pickers.front()->menu();
    ASSERT_NE(menu, nullptr);
    settle();
    Gtk::Widget* entry = findByText(menu, label);
    ASSERT_NE(entry, nullptr) << label;
    ASSERT_TRUE(qv::test::click(*entry)) << label;
    settle();
  };
  choose("Claude máy chủ");
  press(dialog, "Hỏi AI");
  choose("AI mặc định");
  press(dialog, "Hỏi AI");
  // Both asks are compared at the end: the first must carry "9", and the second must carry no
  // provider_id at all, since choosing the default takes the key out instead of sending an empty
  // one.
  const std::vector<Json> bodies = assistBodies("task_assist");
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0].value("provider_id", ""), "9");
  EXPECT_FALSE(bodies[1].contains("provider_id"));
}

TEST_F(AskAiDialogTest, SuggestedItemsAreAddedAfterTheChecklistAsItStandsThen) {
  TaskDetailPanel& panel = openPanel();
  Gtk::Window& dialog = openFromPanel(panel);
  press(dialog, "Đề xuất checklist");
  press(dialog, "Hỏi AI");
  EXPECT_TRUE(holds(dialog, "Chọn mục muốn thêm vào checklist"));
  auto ticks = mappedOfType<Gtk::CheckButton>(dialog);
  // The fixture's answer suggests three items, and the counts in the button labels follow from
  // that.
  ASSERT_EQ(ticks.size(), 3u);
  for (Gtk::CheckButton* tick : ticks) EXPECT_TRUE(tick->get_active()) << "every suggestion starts ticked";

  // Unticking all disables the add, whose label counts them; ticking again enables it.
  for (Gtk::CheckButton* tick : ticks) tick->set_active(false);
  settle();
  // The button is found by its label, so this line checks the count of 0 as well as the disabled
  // state.
  EXPECT_FALSE(button(dialog, "Thêm 0 mục").get_sensitive());
  for (Gtk::CheckButton* tick : mappedOfType<Gtk::CheckButton>(dialog)) tick->set_active(true);
  settle();

  // Someone added an item while the dialog was open: it stays, and the new ones follow it.
  serveTask([](Json& answer) {
    answer["task"]["checklist"].push_back(Json{{"id", 77}, {"title", "Mục thêm trên web"}, {"order", 6}});
  });
  press(dialog, "Thêm 3 mục");
  ASSERT_EQ(bodiesOf("update").size(), 1u);
  const Json list = sent("update").at("fields").at("checklist");
  // Six items of the fixture, the one added meanwhile at index 6 and three suggestions at 7 to 9
  // make ten. A list built from the task as it was when the dialog opened would have nine and
  // would drop the other person's item.
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[6].value("title", ""), "Mục thêm trên web");
  const char* titles[] = {"Kiểm tra cốp pha trước khi đổ", "Lấy 3 tổ mẫu bê tông", "Nghiệm thu cốt thép với tư vấn"};
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(list[7 + j].value("title", ""), titles[j]);
    // The fallbacks, -1 here and true for completed below, differ from the expected values, so a
    // missing key fails instead of passing unnoticed.
    EXPECT_EQ(list[7 + j].value("order", -1), 7 + j);
    EXPECT_EQ(list[7 + j].value("completed", true), false);
  }
  EXPECT_TRUE(waitUntilShown("Đã thêm 3 mục vào checklist"));
  EXPECT_EQ(dialogWith("Chọn mục muốn thêm vào checklist"), nullptr) << "the dialog closed";
}

TEST_F(AskAiDialogTest, ATaskThatMayNotBeEditedShowsSuggestionsWithoutAnAdd) {
  // The permission is changed before the panel opens, so the panel and the dialog both start from
  // a task that is read-only.
  serveTask([](Json& answer) { answer["can_edit"] = false; });
  TaskDetailPanel& panel = openPanel();
  Gtk::Window& dialog = openFromPanel(panel);
  press(dialog, "Đề xuất checklist");
  press(dialog, "Hỏi AI");
  EXPECT_TRUE(holds(dialog, "Chọn mục muốn thêm vào checklist"));
  EXPECT_FALSE(holds(dialog, "Thêm 3 mục"));
  EXPECT_TRUE(holds(dialog, "Chép"));

  // Another mode shows the same answer as text; coming back shows the same ticks.
  mappedOfType<Gtk::CheckButton>(dialog).at(0)->set_active(false);
  press(dialog, "Tóm tắt");
  EXPECT_TRUE(mappedOfType<Gtk::CheckButton>(dialog).empty());
  EXPECT_FALSE(mappedOfType<ui::RichHtmlView>(dialog).empty()) << "the answer as formatted text";
  press(dialog, "Đề xuất checklist");
  auto ticks = mappedOfType<Gtk::CheckButton>(dialog);
  ASSERT_EQ(ticks.size(), 3u);
  // Only the first box was cleared before the modes were switched, so a list rebuilt with its
  // starting ticks would fail here.
  EXPECT_FALSE(ticks[0]->get_active());
  EXPECT_TRUE(ticks[1]->get_active());
}

TEST_F(AskAiDialogTest, AFailedAddKeepsTheDialogAndItsTicks) {
  TaskDetailPanel& panel = openPanel();
  Gtk::Window& dialog = openFromPanel(panel);
  press(dialog, "Đề xuất checklist");
  press(dialog, "Hỏi AI");
  mappedOfType<Gtk::CheckButton>(dialog).at(1)->set_active(false);
  settle();
  // The failing rule is set after the ask, so the suggestions arrive normally and only the save is
  // refused.
  Json refusal = taskRule("update", Json::object());
  refusal["status"] = 500;
  refusal["body"] = Json{{"status", "error"}, {"message", "Lỗi máy chủ"}};
  fixture_.server.script(Json::array({refusal}));
  press(dialog, "Thêm 2 mục");
  ASSERT_EQ(bodiesOf("update").size(), 1u);
  // Six existing items and the two still ticked make eight.
  EXPECT_EQ(sent("update").at("fields").at("checklist").size(), 8u) << "only the ticked ones";
  EXPECT_TRUE(holds(dialog, "Không lưu được checklist"));
  auto ticks = mappedOfType<Gtk::CheckButton>(dialog);
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_FALSE(ticks[1]->get_active());
  advance(450);
  EXPECT_TRUE(button(dialog, "Thêm 2 mục").get_sensitive()) << "the user can try again";
}

TEST_F(AskAiDialogTest, ADraftedCommentIsPostedAsReceived) {
  TaskDetailPanel& panel = openPanel();
  Gtk::Window& dialog = openFromPanel(panel);
  press(dialog, "Soạn bình luận tiến độ");
  EXPECT_FALSE(holds(dialog, "Đăng bình luận")) << "nothing to post before an answer";
  press(dialog, "Hỏi AI");
  press(dialog, "Đăng bình luận");
  ASSERT_EQ(bodiesOf("comment").size(), 1u);
  // The post must carry the answer's raw text, not the formatted form in which the dialog shows
  // it.
  EXPECT_EQ(sent("comment").value("content", ""), fixtureAssistContent());
  EXPECT_TRUE(waitUntilShown("Đã đăng bình luận"));
}

TEST_F(AskAiDialogTest, TheAnswerCopiesAsReceivedAndAFailedAskKeepsIt) {
  TaskDetailPanel& panel = openPanel();
  Gtk::Window& dialog = openFromPanel(panel);
  press(dialog, "Hỏi AI");
  press(dialog, "Chép");
  EXPECT_EQ(qv::test::clipboardOfTheDisplay().value_or(""), fixtureAssistContent()) << "copied as received";
  EXPECT_TRUE(holds(dialog, "Đã chép"));
  // The second ask is refused after a first one succeeded, which is what lets the test see that
  // the error appears beside the earlier answer without replacing it.
  fixture_.server.script(Json::array({assistRule("task_assist", Json::object(), std::string("Máy chủ AI đang bận"))}));
  press(dialog, "Hỏi AI");
  EXPECT_TRUE(holds(dialog, "Máy chủ AI đang bận"));
  EXPECT_TRUE(holds(dialog, "Chép")) << "the earlier answer stays";
  EXPECT_TRUE(button(dialog, "Hỏi AI").get_sensitive());
}

TEST_F(AskAiDialogTest, AProjectOffersTheScheduleBeforeAnyAnswer) {
  // A project's dialog is opened directly, as the panel's button opens the one for its task. It is
  // therefore found by its title below.
  showAskAiDialog(openPanel(), AskAiTarget::project(12, "Nhà máy Bình Dương"));
  settle();
  finishLoads();
  Gtk::Window* dialog = dialogWith("AI về dự án: Nhà máy Bình Dương");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(holds(*dialog, "Báo cáo tiến độ"));
  EXPECT_TRUE(holds(*dialog, "Gửi tự động theo lịch"));
  EXPECT_FALSE(holds(*dialog, "Chép"));
  EXPECT_FALSE(holds(*dialog, "Đề xuất checklist"));

  press(*dialog, "Hỏi tự do");
  EXPECT_TRUE(holds(*dialog, "Câu hỏi của bạn về dự án này…"));
  press(*dialog, "Báo cáo tiến độ");
  press(*dialog, "Hỏi AI");
  ASSERT_EQ(assistBodies("project_assist").size(), 1u);
  // The free question mode was visited but nothing was typed, so the report goes out without a
  // question. The id stays the number 12.
  EXPECT_EQ(assistBodies("project_assist").front(), (Json{{"project_id", 12}, {"mode", "report"}}));
  EXPECT_TRUE(holds(*dialog, "Trợ lý dự án · gpt-4o-mini")) << "no token part for 0";
  // Posting a comment belongs to a task, so a project's answer does not offer it.
  EXPECT_FALSE(holds(*dialog, "Đăng bình luận"));

  // The opener is put in the scope only now, with the dialog already on screen, so the dialog must
  // take it up after it was built. The button itself was shown before any opener was there.
  offerScheduleDialog();
  press(*dialog, "Gửi tự động theo lịch");
  EXPECT_NE(dialogWith("Báo cáo AI định kỳ"), nullptr);
}

TEST_F(AskAiDialogTest, Screenshots) {
  TaskDetailPanel& panel = openPanel();
  offerScheduleDialog();
  for (ui::Brightness brightness : {ui::Brightness::light, ui::Brightness::dark}) {
    // The theme is installed before the dialogs are built and drawn, so each picture shows them
    // wholly in one brightness.
    ui::installAppTheme(brightness);
    settle();
    const std::string theme = brightness == ui::Brightness::light ? "light" : "dark";
    showAskAiDialog(panel, AskAiTarget::project(12, "Nhà máy Bình Dương"));
    settle();
    finishLoads();
    Gtk::Window* dialog = dialogWith("AI về dự án: Nhà máy Bình Dương");
    ASSERT_NE(dialog, nullptr);
    qv::test::waitForFrame(*dialog);
    EXPECT_TRUE(qv::test::saveScreenshot(*dialog, qv::test::screenshotPath("ask-ai-project-" + theme)));
    press(*dialog, "Gửi tự động theo lịch");
    Gtk::Window* schedule = dialogWith("Báo cáo AI định kỳ");
    ASSERT_NE(schedule, nullptr);
    qv::test::waitForFrame(*schedule);
    EXPECT_TRUE(qv::test::saveScreenshot(*schedule, qv::test::screenshotPath("ask-ai-schedule-" + theme)));
    // Both dialogs go before the next round; otherwise dialogWith could find the earlier one,
    // which has the same title.
    closeWindowsOver(window());
    settle();
  }
  // The light theme is put back because the theme belongs to the whole application and would carry
  // over into later tests.
  ui::installAppTheme(ui::Brightness::light);
}

}  // namespace
}  // namespace qv::tasks
