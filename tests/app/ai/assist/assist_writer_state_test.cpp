// The AI writer's state over a real account: the draft in the settings table restored, saved
// 600 ms after a change on the manual clock and emptied by a new article; a write on the server
// or on the stand-in claude, its streamed text in the result editor, and a failed write that puts
// the document back.
#include <gtest/gtest.h>

#include "app/ai/assist/writer/assist_writer_state.h"
#include "app/session/session_holders.h"
#include "tests/app/ai/ai_worker_test_support.h"

namespace qv::ai {
namespace {

using shell::test::readSetting;
using shell::test::writeSetting;
using test::AiWorkerTestBase;

// Runs the state without any widgets. Delays run on the manual clock, so a test moves time with
// advance(), while server answers and the local program take real time and are polled for.
class AiWriterStateTest : public AiWorkerTestBase {
 protected:
  // The base creates the fixture, so it runs first; the session must be open before services()
  // reads the API client from the scope.
  void SetUp() override {
    AiWorkerTestBase::SetUp();
    ASSERT_TRUE(fixture->openSession());
  }

  // The lambdas share ownership of the API client, so it lives as long as the state that holds
  // them. The entries are read through this at call time, so a test that changes the member
  // changes what the state sees next.
  AiWriterServices services() {
    std::shared_ptr<const server::ApiClient> api = fixture->scope->read(session::apiClientProvider);
    AiWriterServices s;
    s.entries = [this] { return entries; };
    s.rememberedChoice = [] { return std::optional<std::string>(); };
    s.run = [api](const std::string& context, const std::string& id, const std::string& kind, CliChunkHandler onPartial,
                  const std::string& request, AiJobDone done) {
      runAiJobForProvider(api.get(), context, id, kind, std::move(onPartial), request, std::move(done));
    };
    s.saveDraftText = [api](const std::string& text) { saveDraft(*api, text); };
    s.restoreDraft = [api](std::function<void(std::optional<WriterDraft>)> done) { restoreDraft(*api, std::move(done)); };
    return s;
  }
  // Returns only once the draft has been read, even when there is none. Tests that need the moment
  // before that build the state directly.
  std::unique_ptr<AiWriterState> open() {
    auto state = std::make_unique<AiWriterState>(services(), manual);
    EXPECT_TRUE(qv::test::pollUntil([&] { return state->draftRestored(); }, nullptr, shell::test::kWaitGuardSeconds));
    return state;
  }
  std::string stored() { return readSetting(*fixture, kWriterDraftKey).value_or("<none>"); }
  void waitForWrite(AiWriterState& state) {
    EXPECT_TRUE(qv::test::pollUntil([&] { return !state.busy(); }, nullptr, shell::test::kWaitGuardSeconds));
  }

  // With no remembered choice, a write uses the first entry, the server's; the local one runs only
  // after choose("cli:claude").
  std::vector<AiChoice> entries = {{"srv:p1", "OpenAI", "gpt-4o-mini", nullptr, std::nullopt},
                                   {"cli:claude", "Claude Code", "Máy này", nullptr, std::nullopt}};
};

TEST_F(AiWriterStateTest, ADraftIsRestoredAndANewArticleEmptiesItAfterTheDelay) {
  writeSetting(*fixture, kWriterDraftKey,
               R"({"kind":"newsletter","prompt":"Viết bài","context":"Giá 5 triệu","output":"# Tiêu đề\n\nĐoạn **đậm**",)"
               R"("source":"OpenAI · gpt","seo":{"title":"Tiêu đề SEO","desc":"Mô tả","keywords":["a","b"],)"
               R"("desc_edited":true}})");
  std::unique_ptr<AiWriterState> state = open();
  EXPECT_EQ(state->kind(), "post") << "an unknown kind opens as an article";
  EXPECT_EQ(state->prompt(), "Viết bài");
  // The draft has no key for an open reference field, yet one restored with context text shows it
  // open, unlike a plain setReference() on a running state.
  EXPECT_TRUE(state->referenceOpen());
  EXPECT_EQ(state->editor().toHtml(), "<h1>Tiêu đề</h1><p>Đoạn <strong>đậm</strong></p>") << "Markdown output";
  EXPECT_EQ(state->statusLine(), "OpenAI · gpt");
  EXPECT_EQ(state->seo().keywords(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(state->seo().descriptionEdited());

  state->startNewArticle();
  // One millisecond short of the delay the old draft must still be stored; the next millisecond
  // fires the save, whose result is then polled for because it goes through the server.
  advance(kWriterDraftDelayMs - 1);
  EXPECT_NE(stored(), "");
  advance(1);
  EXPECT_TRUE(qv::test::pollUntil([&] { return stored().empty(); }, nullptr, shell::test::kWaitGuardSeconds));
}

TEST_F(AiWriterStateTest, ClosingBeforeTheDraftIsReadStoresNothingOverIt) {
  const std::string draft = R"({"kind":"email","prompt":"Cảm ơn khách","output":"<p>Chào</p>"})";
  writeSetting(*fixture, kWriterDraftKey, draft);
  { AiWriterState closedAtOnce(services(), manual); }
  // The pending read gets time to finish and the clock passes ten delays, so a save wrongly left
  // behind by the closed state would show up here.
  settle();
  advance(10 * kWriterDraftDelayMs);
  EXPECT_EQ(stored(), draft);

  // Once restored, closing saves what the writer holds.
  std::unique_ptr<AiWriterState> state = open();
  state->setPrompt("Cảm ơn khách thân thiết");
  // The clock is not advanced after the change, so the delayed save cannot have run and the stored
  // text must come from closing the state.
  state.reset();
  EXPECT_TRUE(qv::test::pollUntil([&] { return stored().find("thân thiết") != std::string::npos; }, nullptr,
                                  shell::test::kWaitGuardSeconds));
}

TEST_F(AiWriterStateTest, ABlankRequestOrNoAiIsReportedWithoutTouchingTheResult) {
  std::unique_ptr<AiWriterState> state = open();
  state->editor().loadHtml(std::string("<p>Bài cũ</p>"));
  // Three spaces count as blank, so this stops at the request check although an AI is available.
  state->setPrompt("   ");
  state->write();
  EXPECT_EQ(state->error(), "Nhập yêu cầu cần viết");
  // The state asks for the list again on each write, so emptying it here is enough to reach the
  // second error.
  entries.clear();
  state->setPrompt("Viết");
  state->write();
  EXPECT_EQ(state->error(), "Chưa có AI nào được kết nối — mở Kho ứng dụng để kết nối.");
  EXPECT_EQ(state->editor().toHtml(), "<p>Bài cũ</p>");
  EXPECT_TRUE(callsOf("generate").empty());
}

TEST_F(AiWriterStateTest, AServerWriteFillsTheEditorTheLabelAndTheUneditedDescription) {
  std::unique_ptr<AiWriterState> state = open();
  state->setPrompt("Viết bài giới thiệu");
  state->setReference("Giá 5 triệu");  // the reference field is closed: not sent
  state->write();
  // Busy is set before write() returns; otherwise waitForWrite() could end before the write had
  // begun.
  EXPECT_TRUE(state->busy());
  waitForWrite(*state);
  ASSERT_FALSE(state->error()) << *state->error();
  EXPECT_EQ(state->statusLine(), "OpenAI · gpt-4o-mini · 812 token");
  // rfind with position 0 matches only at the start, so the result 0 means the HTML begins with
  // this heading.
  EXPECT_EQ(state->editor().toHtml().rfind("<h1>Thiết kế website trọn gói cho shop online</h1>", 0), 0u);
  EXPECT_EQ(state->seo().description().rfind("Bạn cần một website bán hàng chuyên nghiệp", 0), 0u)
      << state->seo().description();
  EXPECT_FALSE(callsOf("generate").front().contains("context"));
}

TEST_F(AiWriterStateTest, AnAnswersScriptsAndHandlersNeverEnterTheArticle) {
  std::unique_ptr<AiWriterState> state = open();
  // The answer mixes Markdown with raw HTML. The script must vanish together with its text, while
  // the paragraph stays and loses only its onclick attribute.
  fixture->server.script(Json::array(
      {{{"path", "/api/v1/app/api-ai"}, {"action", "generate"}, {"status", 200},
        {"body", {{"status", "success"},
                  {"data", {{"content", "# Tiêu đề\n\n<script>alert(1)</script><p onclick=\"steal()\">Chào</p>"}}}}}}}));
  state->setPrompt("Viết");
  state->write();
  waitForWrite(*state);
  ASSERT_FALSE(state->error()) << *state->error();
  EXPECT_EQ(state->editor().toHtml(), "<h1>Tiêu đề</h1><p>Chào</p>");
}

TEST_F(AiWriterStateTest, AFailedWritePutsBackTheDocumentThatWasThere) {
  std::unique_ptr<AiWriterState> state = open();
  state->editor().loadHtml(std::string("<p>Công sức của tôi</p>"));
  state->setPrompt("Viết lại");
  fixture->server.script(Json::array({{{"path", "/api/v1/app/api-ai"}, {"action", "generate"}, {"status", 422},
                                       {"body", {{"status", "error"}, {"message", "Hết hạn mức AI"}}}}}));
  state->write();
  // Checked without waiting, while the write still runs: the editor is already empty, but the
  // draft text still holds the old document, so a save at this moment would not lose it.
  EXPECT_TRUE(state->editor().isEmpty()) << "the write starts on an empty editor";
  EXPECT_NE(state->draftText().find("Công sức của tôi"), std::string::npos) << "a draft saved meanwhile keeps it";
  waitForWrite(*state);
  ASSERT_TRUE(state->error());
  EXPECT_NE(state->error()->find("Hết hạn mức AI"), std::string::npos);
  EXPECT_EQ(state->editor().toHtml(), "<p>Công sức của tôi</p>");
}

TEST_F(AiWriterStateTest, TheLocalClaudeStreamReachesTheEditorAtMostEvery300Ms) {
  // The two deltas join to "# Bài mới", the text that the run is expected to hold below.
  home.writeFile("stream.jsonl", test::streamInitLine("claude-sonnet-4") + "\n" + test::streamDeltaLine("# Bài ") +
                                     "\n" + test::streamDeltaLine("mới") + "\n");
  // The stand-in streams, then waits until the test lets it finish.
  home.writeProgram("claude", "cat > /dev/null; cat \"$HOME/stream.jsonl\"; while [ ! -e \"$HOME/go\" ]; do sleep 0.05; "
                              "done; echo '" + test::streamResultLine("# Bài mới\\n\\nXong.") + "'");
  std::unique_ptr<AiWriterState> state = open();
  state->choose("cli:claude");
  state->setPrompt("Viết bài");
  state->write();
  // The process runs in real time, so its text must have arrived before the manual clock moves;
  // only then does the empty editor show that the gap holds the text back.
  ASSERT_TRUE(qv::test::pollUntil([&] { return CliUsageTracker::instance().runs().size() == 1 &&
                                               CliUsageTracker::instance().runs().front()->text == "# Bài mới"; },
                                  nullptr, shell::test::kWaitGuardSeconds));
  EXPECT_TRUE(state->editor().isEmpty()) << "nothing before the 300 ms";
  advance(kWriterPartialGapMs);
  EXPECT_EQ(state->editor().toHtml(), "<h1>Bài mới</h1>");
  // Creating the file ends the program's loop and lets it print its result. The final text reaches
  // the editor without another advance(), so it does not wait for the gap.
  home.writeFile("go", "");
  waitForWrite(*state);
  ASSERT_FALSE(state->error()) << *state->error();
  EXPECT_EQ(state->editor().toHtml(), "<h1>Bài mới</h1><p>Xong.</p>");
  EXPECT_EQ(state->statusLine(), "Claude Code · claude-sonnet-4 · trên máy");
}

}  // namespace
}  // namespace qv::ai
