// The AI field writer over a real account against the scripted server's "page_content": the
// checks before a send, the request with the content's blocks kept out, an answer whose
// placeholder went missing, a cancelled send whose late answer is dropped, and applying the
// ticked results to a form; then the dialog in a real window.
#include <gtest/gtest.h>

#include "app/ai/assist/editor/assist_field_writer_dialog.h"
#include "app/ai/assist/editor/assist_field_writer_state.h"
#include "app/ai/platform/shared/ai_shared_publishing.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::ai {
namespace {

using shell::test::mappedOfType;

class AiFieldWriterTest : public shell::test::ShellUiTest {
 protected:
  // Records a copy of the parameters before the original is moved into the real call. This happens
  // within generate(), so tests can read sent straight after it. The lambda shares ownership of
  // the client, which therefore lives as long as the function does.
  AiFieldWriterState::Run run() {
    std::shared_ptr<const server::ApiClient> api = scope().read(session::apiClientProvider);
    return [this, api](Json params, AiFieldWriterState::RunDone done) {
      sent.push_back(params);
      writePageContent(*api, std::move(params), std::move(done));
    };
  }
  // Each entry has a key, a label, a getter and a setter onto the fixture's members. The article
  // itself isn't listed: the state takes it from the editor controller and handles it under the
  // key "content".
  std::vector<AiWritableField> form() {
    return {{"meta_title", "Tiêu đề SEO", [this] { return title; }, [this](const Json& v) { title = v.get<std::string>(); }},
            {"meta_keywords", "Từ khoá", [this] { return std::string("cũ"); },
             [this](const Json& v) { keywords = v; }}};
  }
  // The dialog over a page in the window, its AI menu offering ai after the system default.
  AiFieldWriterDialog* openDialog(std::vector<AiProviderOption> ai, std::function<void(int)> done) {
    auto* anchor = Gtk::make_managed<ui::MessageBarHost>();
    anchor->add(*Gtk::make_managed<Gtk::Label>("trang"));
    show(*anchor);
    AiFieldWriterOptions options;
    // The dialog works on the fixture's own controller and fields, so what it applies can be
    // checked there.
    options.content = &content;
    options.run = run();
    options.theme = ui::RichEditorTheme::of(ui::AppPalette::light());
    options.fields = form();
    options.aiOptions = std::move(ai);
    options.pageTitle = "Trang";
    auto* dialog = new AiFieldWriterDialog(&window(), std::move(options), std::move(done));
    settle();
    return dialog;
  }
  // Searches mapped buttons, so null also means "not on screen at the moment". Tests use that to
  // wait for the result step to appear.
  static ui::RichDialogButton* dialogButton(Gtk::Widget& dialog, const std::string& text) {
    for (ui::RichDialogButton* button : mappedOfType<ui::RichDialogButton>(dialog)) {
      if (button->label() && button->label()->get_text() == text) return button;
    }
    return nullptr;
  }
  static Gtk::Button* aiButton(Gtk::Widget& dialog) {
    for (Gtk::Button* button : mappedOfType<Gtk::Button>(dialog)) {
      if (button->get_name() == "field-writer-ai") return button;
    }
    return nullptr;
  }
  void waitFor(AiFieldWriterState& state, AiFieldWriterPhase phase) {
    // EXPECT and not ASSERT: a timeout marks the test as failed, but the caller runs on. Callers
    // therefore check the size of the results before they index them.
    EXPECT_TRUE(qv::test::waitUntil([&] { return state.phase() == phase; }, 20000));
  }

  // Holds two blocks that must not be rewritten, a figure and an iframe, which become KHOI_0 and
  // KHOI_1 in the request.
  editor::RichEditorController content{std::string(
      R"(<p>Mở bài</p><figure><img src="/a.jpg" alt="Bìa"></figure><p><iframe src="https://v.vn/1"></iframe></p>)")};
  std::string title = "Tiêu đề cũ";
  // Stays null until a setter runs, as the form's getter returns a fixed text and not this value.
  Json keywords;
  std::vector<Json> sent;
};

TEST_F(AiFieldWriterTest, TheChecksBeforeASendKeepThePhase) {
  editor::RichEditorController empty;
  // The page title is just spaces and must count as missing, or the second check below would let
  // the send through.
  AiFieldWriterState state(empty, form(), run(), "  ");
  EXPECT_EQ(state.placement(), "replace") << "an empty article is replaced";
  // The article is wanted by default, so it has to be switched off to reach the state where
  // nothing is chosen.
  state.setWanted("content", false);
  state.generate();
  EXPECT_EQ(state.error(), "Chọn ít nhất một ô để AI viết");
  state.setWanted("content", true);
  // The choice of fields is checked first, the request text or title second. Each error leaves the
  // phase at form and sends nothing.
  state.generate();
  EXPECT_EQ(state.error(), "Nhập yêu cầu hoặc tiêu đề bài viết trước");
  EXPECT_EQ(state.phase(), AiFieldWriterPhase::form);
  EXPECT_TRUE(sent.empty());
}

TEST_F(AiFieldWriterTest, TheBlocksStayOutOfTheRequestAndComeBackInTheAnswer) {
  AiFieldWriterState state(content, form(), run(), "Thiết kế website");
  // An article with content gets the new text at the cursor by default, so existing text isn't
  // replaced unless that is chosen.
  EXPECT_EQ(state.placement(), "cursor");
  state.setWanted("meta_keywords", true);
  state.setRequest("  Viết lại  ");
  state.generate();
  ASSERT_EQ(sent.size(), 1u);
  // The request is trimmed, and the labels of the blocks are listed after it so that the AI knows
  // what each placeholder stands for.
  EXPECT_EQ(sent[0]["prompt"], "Viết lại\n\nCác khối giữ nguyên trong bài:\nKHOI_0: ảnh — Bìa\nKHOI_1: video");
  // The order is that of the form with the article last, not the order in which the fields were
  // switched on.
  EXPECT_EQ(sent[0]["want"], Json::array({"meta_keywords", "content"}));
  EXPECT_EQ(sent[0]["fields"]["content"], "<p>Mở bài</p>[[KHOI_0]]<p>[[KHOI_1]]</p>");
  EXPECT_EQ(sent[0]["fields"]["name"], "Thiết kế website");
  EXPECT_FALSE(sent[0].contains("provider_id")) << "the system default";
  waitFor(state, AiFieldWriterPhase::result);
  ASSERT_EQ(state.results().size(), 2u) << "meta_title was not asked for";
  EXPECT_EQ(state.results()[0].first, "meta_keywords");
  const std::string html = state.results()[1].second.get<std::string>();
  // The answer kept the first placeholder inside a paragraph, so the figure comes back within one.
  EXPECT_NE(html.find(R"(<p><figure><img src="/a.jpg" alt="Bìa"></figure></p>)"), std::string::npos) << html;
  const std::string lost = R"(<p><iframe src="https://v.vn/1"></iframe></p>)";
  // The answer lacks the iframe's placeholder. The last match starting exactly its own length
  // before the end proves that the block was put at the very end.
  EXPECT_EQ(html.rfind(lost), html.size() - lost.size()) << "the lost block is appended: " << html;

  state.setToApply("content", false);
  // The return value counts the fields written. The article is unticked, so the keywords alone are
  // applied, and the title keeps its old text because it was never asked for.
  EXPECT_EQ(state.apply(), 1);
  EXPECT_EQ(keywords, Json::array({"thiết kế website", "website chuẩn SEO", "website trọn gói"}));
  EXPECT_EQ(title, "Tiêu đề cũ");
}

TEST_F(AiFieldWriterTest, ACancelledSendsLateAnswerIsDropped) {
  AiFieldWriterState state(content, form(), run(), "Trang");
  // Each rule serves one request: the first is held open under the name "first" until it is
  // released, the second answers at once with its own text.
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-ai"}, {"action", "page_content"}, {"hold", "first"},
                                       {"times", 1}},
                                      {{"path", "/api/v1/app/api-ai"}, {"action", "page_content"}, {"status", 200},
                                       {"times", 1},
                                       {"body", {{"status", "success"},
                                                 {"data", {{"fields", {{"content", "<p>Lần hai</p>"}}}}}}}}}));
  state.generate();
  // The second send goes only once the first is held: sent together, either may reach the server
  // first and take the held answer.
  const auto sends = [this] {
    int count = 0;
    for (const Json& request : fixture_.server.requests()) {
      // The server log may hold requests of other kinds, so a missing or non-object body is
      // skipped and the action decides what counts.
      const Json body = request.value("body", Json::object());
      if (body.is_object() && body.value("action", "") == "page_content") ++count;
    }
    return count;
  };
  ASSERT_TRUE(qv::test::waitUntil([&] { return sends() == 1; }, 20000));
  state.cancel();
  // Cancelling returns to the form at once, without waiting for the server.
  EXPECT_EQ(state.phase(), AiFieldWriterPhase::form);
  state.generate();
  waitFor(state, AiFieldWriterPhase::result);
  // The held request is released only after the second result is in. If the state took any answer
  // that arrives, this one would overwrite "Lần hai".
  fixture_.server.control("POST", "/__control/release", {{"hold", "first"}});
  settle();
  ASSERT_EQ(state.results().size(), 1u);
  EXPECT_NE(state.results()[0].second.get<std::string>().find("Lần hai"), std::string::npos);
}

TEST_F(AiFieldWriterTest, AnEmptyAnswerOrAFailureGoesBackToTheFormWithItsText) {
  AiFieldWriterState state(content, form(), run(), "Trang");
  fixture_.server.script(Json::array(
      {{{"path", "/api/v1/app/api-ai"}, {"action", "page_content"}, {"status", 200}, {"times", 1},
        {"body", {{"status", "success"}, {"data", {{"fields", {{"content", ""}, {"other", "x"}}}}}}}},
       {{"path", "/api/v1/app/api-ai"}, {"action", "page_content"}, {"status", 422}, {"times", 1},
        {"body", {{"status", "error"}, {"message", "Hết hạn mức"}}}}}));
  state.generate();
  ASSERT_TRUE(qv::test::waitUntil([&] { return state.error().has_value(); }, 20000));
  // The article came back empty, and "other" was never asked for, so nothing usable remains. A
  // successful reply can thus still end in an error.
  EXPECT_EQ(state.error(), "AI không trả về nội dung — bấm tạo lại");
  state.generate();
  // Waits for the new message and not for just any error, so the one left by the first attempt
  // can't end the wait early.
  ASSERT_TRUE(qv::test::waitUntil([&] { return state.error() && state.error()->find("Hết hạn mức") != std::string::npos; },
                                  20000));
  EXPECT_EQ(state.phase(), AiFieldWriterPhase::form);
}

TEST_F(AiFieldWriterTest, TheDialogShowsKeywordPillsAndAppliesTheTickedCards) {
  std::optional<int> applied;
  AiFieldWriterDialog* dialog = openDialog({}, [&](int count) { applied = count; });
  dialog->state().setWanted("meta_title", true);
  dialog->state().setWanted("meta_keywords", true);
  settle();
  // Finds the button anew on each call, since the set shown changes from the form step to the
  // result step.
  const auto buttonLabelled = [&](const std::string& text) { return dialogButton(*dialog, text); };
  ASSERT_TRUE(buttonLabelled("Tạo nội dung"));
  ASSERT_TRUE(qv::test::click(*buttonLabelled("Tạo nội dung")));
  ASSERT_TRUE(qv::test::waitUntil([&] { return buttonLabelled("Áp dụng vào form") != nullptr; }, 20000));
  settle();
  std::vector<std::string> pills;
  for (ui::PaintedBox* pill : mappedOfType<ui::PaintedBox>(*dialog)) {
    // A pill shows its keyword in a label that is the first child of its content. Keywords must
    // appear one to a pill, not joined in one text.
    if (pill->get_name() == "field-writer-keyword") pills.push_back(dynamic_cast<Gtk::Label*>(pill->content().get_children().front())->get_text());
  }
  EXPECT_EQ(pills, (std::vector<std::string>{"thiết kế website", "website chuẩn SEO", "website trọn gói"}));
  std::vector<ui::RichDialogFrame*> frames = mappedOfType<ui::RichDialogFrame>(*dialog);
  ASSERT_EQ(frames.size(), 1u);
  // Moves time past the opening animation, so that the screenshot shows the dialog fully open.
  advance(400);
  EXPECT_EQ(frames.front()->opening().progress(), 1);
  settle();
  qv::test::saveScreenshot(*dialog, qv::test::screenshotPath("ai-field-writer-light"));
  dialog->state().setToApply("content", false);
  settle();
  ASSERT_TRUE(qv::test::click(*buttonLabelled("Áp dụng vào form")));
  settle();
  // Three fields were asked for and the article was unticked, so the callback reports 2.
  EXPECT_EQ(applied, 2);
  EXPECT_EQ(title, "Thiết kế website trọn gói chuẩn SEO cho doanh nghiệp");
}

TEST_F(AiFieldWriterTest, TheAiMenuShowsNamesOverModelsAndTheChosenOneIsSent) {
  // An entry gives the id to send, the name, the model and whether it carries the default mark.
  AiFieldWriterDialog* dialog = openDialog({{"7", "Trợ lý công trường", "gpt-4o-mini", true},
                                            {"9", "Claude máy chủ", "claude-sonnet-4", false}},
                                           [](int) {});
  // Returns a bool and not an assertion, so the caller can stop the test itself. It waits for a
  // menu item because the menu may open after the click has been handled.
  const auto openMenu = [&] {
    Gtk::Button* button = aiButton(*dialog);
    return button && qv::test::click(*button) &&
           qv::test::waitUntil([] { return qv::test::findMenuItem("Claude máy chủ") != nullptr; });
  };
  ASSERT_TRUE(openMenu());
  struct Shown {
    std::string name, model;
    bool pill;
  };
  // The first row is the system default that the dialog adds ahead of the entries passed in. It
  // has neither a model nor a pill.
  for (const Shown& entry : {Shown{"Mặc định của hệ thống", "", false},
                             Shown{"Trợ lý công trường", "gpt-4o-mini", true},
                             Shown{"Claude máy chủ", "claude-sonnet-4", false}}) {
    SCOPED_TRACE(entry.name);
    Gtk::Widget* item = qv::test::findMenuItem(entry.name);
    ASSERT_NE(item, nullptr);
    std::vector<std::string> texts;
    for (Gtk::Label* label : mappedOfType<Gtk::Label>(*item)) {
      // Leaves out the check mark and labels made invisible through their opacity. These are
      // mapped as well and would otherwise count as texts of the row.
      const bool shownText = label->get_opacity() > 0 && label->get_text() != ui::iconText(ui::glyph::check);
      if (shownText) texts.push_back(label->get_text());
    }
    // The expected order is name, pill, model. An entry without a model has no empty second text.
    std::vector<std::string> expected = {entry.name};
    if (entry.pill) expected.push_back("Mặc định");
    if (!entry.model.empty()) expected.push_back(entry.model);
    EXPECT_EQ(texts, expected) << "the name and the model are texts of their own, never one line";
  }
  qv::test::saveScreenshot(*qv::test::findMenuItem("Claude máy chủ")->get_toplevel(),
                           qv::test::screenshotPath("ai-field-writer-menu-light"));

  ASSERT_TRUE(qv::test::click(*qv::test::findMenuItem("Claude máy chủ")));
  ASSERT_TRUE(qv::test::waitUntil([&] { return dialog->state().chosenAi() == "9"; }));
  settle();
  ASSERT_NE(aiButton(*dialog), nullptr);
  EXPECT_NE(qv::test::findByText(aiButton(*dialog), "Claude máy chủ"), nullptr) << "the button names the choice";
  // The menu is opened again because the check mark can be seen only there.
  ASSERT_TRUE(openMenu());
  Gtk::Widget* check = qv::test::findByText(qv::test::findMenuItem("Claude máy chủ"), ui::iconText(ui::glyph::check));
  ASSERT_NE(check, nullptr);
  EXPECT_GT(check->get_opacity(), 0) << "the chosen entry is the checked one";
  // Choosing the same entry again closes the menu and keeps the choice, which frees the dialog for
  // the next click.
  ASSERT_TRUE(qv::test::click(*qv::test::findMenuItem("Claude máy chủ")));
  settle();

  ASSERT_TRUE(qv::test::click(*dialogButton(*dialog, "Tạo nội dung")));
  // No wait is needed, as run() records the parameters during the click itself.
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back()["provider_id"], "9");
  // Waits for the answer, so the request has finished before the test ends.
  EXPECT_TRUE(qv::test::waitUntil([&] { return dialogButton(*dialog, "Áp dụng vào form") != nullptr; }, 20000));
}

TEST(KeywordList, TheElementsOrTheTextSplitAtCommasTrimmed) {
  // A plain text is split at commas and an array is taken element by element, with a number turned
  // into its text. Parts are trimmed in both forms, but empty ones are kept: "a,,b" gives three
  // keywords, the middle one empty.
  EXPECT_EQ(keywordList(Json("a, b , c")), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(keywordList(Json::array({" x ", 2})), (std::vector<std::string>{"x", "2"}));
  EXPECT_EQ(keywordList(Json("a,,b")), (std::vector<std::string>{"a", "", "b"}));
}

}  // namespace
}  // namespace qv::ai
