// The writing services against the scripted server and stand-in command-line AIs over a real
// account: one request on the chosen AI, the writer's draft in the settings table, the page-content
// writer and the publishing poll on the manual clock.
#include <gtest/gtest.h>

#include "app/ai/platform/shared/ai_shared_publishing.h"
#include "app/ai/platform/shared/ai_shared_writer_draft.h"
#include "app/ai/platform/shared/ai_shared_writing_job.h"
#include "app/session/session_holders.h"
#include "tests/app/ai/ai_worker_test_support.h"

namespace qv::ai {
namespace {

using shell::test::readSetting;
using shell::test::writeSetting;
using test::AiWorkerTestBase;

TEST(WritingJobRules, TheCommandLinePromptCarriesTheReferenceOnlyWhenItIsNotBlank) {
  const std::string answerOnly = "Chỉ trả về nội dung cuối cùng, không giải thích thêm.";
  // A reference of two spaces counts as blank, so its heading is left out as well. The request
  // loses its outer spaces and newline.
  EXPECT_EQ(cliJobPrompt("email", "  ", "  Cảm ơn khách  \n"),
            aiJobInstruction("email") + "\n" + answerOnly + "\n\nCảm ơn khách");
  // A reference with text is trimmed, gets its heading and stands between the instruction and the
  // request.
  EXPECT_EQ(cliJobPrompt("reply", "\n Giá 5 triệu \n", "Trả lời"),
            aiJobInstruction("reply") + "\n" + answerOnly + "\n\nNgữ cảnh tham khảo:\nGiá 5 triệu\n\nTrả lời");
  // A kind without an instruction of its own takes that of "post". The check after it shows that
  // known kinds do not all end up there.
  EXPECT_EQ(aiJobInstruction("newsletter"), aiJobInstruction("post"));
  EXPECT_NE(aiJobInstruction("edit"), aiJobInstruction("post"));
}

TEST(WritingJobRules, TheServerAnswerGivesItsContentAndLabel) {
  struct Case {
    Json answer;
    std::string text;
    std::string label;
  };
  // Tokens are cut, not rounded: 812.7 gives 812. A count of 0 or one given as text is left out,
  // yet the separator before it stays, hence "Gemini · ". A provider that is not an object gives
  // the name "AI", and content that is not text gives an empty string.
  const std::vector<Case> cases = {
      {{{"content", "Xin chào"}, {"provider", {{"name", "OpenAI"}, {"model", "gpt-4o"}}}, {"tokens", 812.7}},
       "Xin chào", "OpenAI · gpt-4o · 812 token"},
      {{{"content", "A"}}, "A", "AI · "},
      {{{"content", 5}, {"provider", "OpenAI"}, {"tokens", "9"}}, "", "AI · "},
      {{{"provider", {{"name", "Gemini"}}}, {"tokens", 0}}, "", "Gemini · "},
  };
  for (const Case& c : cases) {
    const AiJobOutcome got = generateJobAnswer(c.answer);
    EXPECT_EQ(got.text, c.text) << c.answer.dump();
    EXPECT_EQ(got.label, c.label) << c.answer.dump();
  }
}

TEST(WriterDraftRules, AnUnknownKindReadsAsPostAndABrokenTextAsNone) {
  // Fields of nothing but white space leave no draft to keep, so the text is empty although a kind
  // and a time are set.
  EXPECT_EQ(writerDraftText({"post", "  ", "\n", "", "", std::nullopt, 1}, true), "");
  // The kind here is not a known one, and it comes back as "post" while the other fields survive
  // the round trip.
  const std::string stored = writerDraftText({"newsletter", "Viết", "", "# Tiêu đề", "", Json{{"title", "T"}}, 7}, false);
  const std::optional<WriterDraft> back = parseWriterDraft(stored);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind, "post");
  EXPECT_EQ(back->prompt, "Viết");
  EXPECT_EQ(back->output, "# Tiêu đề");
  EXPECT_EQ(back->seo, (Json{{"title", "T"}}));
  // "[1]" and the quoted text are valid JSON but not objects; they are refused like text that does
  // not parse.
  for (const char* text : {"", "[1]", "nope", "\"text\""}) EXPECT_FALSE(parseWriterDraft(text)) << text;
}

TEST(PublishPollRules, PollingStopsOnAFinalStatusAllResultsInOrAfterTheLastPoll) {
  // A failed result counts as in, just as a published one does: three results for three expected
  // end the polling although the status still says publishing.
  const Json threeDone = {{"status", "publishing"},
                          {"expected", 3},
                          {"results", {{{"status", "published"}}, {{"status", "failed"}}, {{"status", "published"}}}}};
  struct Case {
    Json status;
    int polls;
    bool continues;
  };
  // One result of three goes on, and so does a pending one when no expected number is given. A
  // final status ends the polling even with results missing or pending. With nothing final, 60
  // polls still allow another and 61 do not.
  const std::vector<Case> cases = {
      {threeDone, 1, false},
      {{{"status", "publishing"}, {"expected", 3}, {"results", {{{"status", "published"}}}}}, 1, true},
      {{{"status", "publishing"}, {"results", {{{"status", "pending"}}}}}, 5, true},
      {{{"status", "published"}, {"expected", 3}, {"results", Json::array()}}, 1, false},
      {{{"status", "failed"}, {"results", {{{"status", "pending"}}}}}, 1, false},
      {{{"status", "queued"}, {"expected", 1}}, 60, true},
      {{{"status", "queued"}, {"expected", 1}}, 61, false},
  };
  for (const Case& c : cases) EXPECT_EQ(publishPollContinues(c.status, c.polls), c.continues) << c.status.dump();
}

class WritingServicesTest : public AiWorkerTestBase {
 protected:
  void SetUp() override {
    AiWorkerTestBase::SetUp();
    ASSERT_TRUE(fixture->openSession());
  }
  // The client is read from the session's scope on each call, so the session must be open.
  const server::ApiClient& api() { return *fixture->scope->read(session::apiClientProvider); }

  // Starts one request and waits for its outcome, so tests can read it as a return value. If no
  // outcome comes in time, the caller gets one with the error "timed out" and its ok() check
  // fails. The progress list may be null; otherwise it receives each live text in order.
  AiJobOutcome run(const std::string& providerId, const std::string& kind, const std::string& context,
                   const std::string& request, std::vector<std::string>* progress = nullptr) {
    std::optional<AiJobOutcome> got;
    runAiJobForProvider(
        &api(), context, providerId, kind,
        [progress](const std::string& live) {
          if (progress) progress->push_back(live);
        },
        request, [&](AiJobOutcome outcome) { got = std::move(outcome); });
    EXPECT_TRUE(qv::test::pollUntil([&] { return got.has_value(); }, nullptr, shell::test::kWaitGuardSeconds));
    return got.value_or(AiJobOutcome{{}, {}, "timed out"});
  }
};

TEST_F(WritingServicesTest, AServerRequestSendsOnlyWhatItHas) {
  const AiJobOutcome plain = run("srv:", "post", "   ", "Viết bài giới thiệu");
  ASSERT_TRUE(plain.ok()) << *plain.error;
  EXPECT_EQ(plain.label, "OpenAI · gpt-4o-mini · 812 token");
  EXPECT_EQ(plain.text.rfind("# Thiết kế website trọn gói", 0), 0u) << plain.text;
  const AiJobOutcome chosen = run("srv:p9", "social", " Giá 5 triệu ", "Caption khuyến mãi");
  ASSERT_TRUE(chosen.ok()) << *chosen.error;
  std::vector<Json> sent = callsOf("generate");
  ASSERT_EQ(sent.size(), 2u);
  // The login token differs from run to run, so it is taken out before the whole body is compared.
  // Comparing the whole body is what shows that no empty provider or context was sent.
  sent[0].erase("tokenLoginApp");
  EXPECT_EQ(sent[0], (Json{{"action", "generate"}, {"prompt", "Viết bài giới thiệu"}, {"kind", "post"}}))
      << "no provider for \"srv:\" alone and no context of spaces";
  EXPECT_EQ(sent[1].value("provider_id", ""), "p9");
  EXPECT_EQ(sent[1].value("context", ""), " Giá 5 triệu ") << "the context goes as typed";
}

TEST_F(WritingServicesTest, AServerFailureReachesTheCallerAsItsText) {
  fixture->server.script(Json::array({{{"path", "/api/v1/app/api-ai"}, {"action", "generate"}, {"status", 422},
                                       {"body", {{"status", "error"}, {"message", "Hết hạn mức AI"}}}}}));
  const AiJobOutcome failed = run("", "post", "", "Viết");
  ASSERT_FALSE(failed.ok());
  // The server's message is searched for, not compared, so other words around it are allowed.
  EXPECT_NE(failed.error->find("Hết hạn mức AI"), std::string::npos) << *failed.error;
}

TEST_F(WritingServicesTest, ALocalClaudeStreamsAndIsLabelledWithItsModel) {
  home.writeFile("stream.jsonl", test::streamInitLine("claude-sonnet-4") + "\n" + test::streamDeltaLine("# Bài ") +
                                     "\n" + test::streamDeltaLine("mới") + "\n" +
                                     test::streamResultLine("# Bài mới") + "\n");
  // The script saves its input before it prints, so the prompt can be checked once the run is
  // over.
  home.writeProgram("claude", "cat > \"$HOME/claude.stdin\"; cat \"$HOME/stream.jsonl\"");
  std::vector<std::string> progress;
  const AiJobOutcome done = run("cli:claude", "post", "  ", "Viết bài", &progress);
  ASSERT_TRUE(done.ok()) << *done.error;
  EXPECT_EQ(done.text, "# Bài mới");
  EXPECT_EQ(done.label, "Claude Code · claude-sonnet-4 · trên máy");
  // Each step holds all the text so far, not just the new piece: "# Bài " and then "# Bài mới".
  EXPECT_EQ(progress, (std::vector<std::string>{"# Bài ", "# Bài mới"}));
  EXPECT_NE(home.read("claude.stdin").value_or("").find(cliJobPrompt("post", "", "Viết bài")), std::string::npos);
  // The tracker was emptied in SetUp, so the front entry belongs to this test.
  EXPECT_EQ(CliUsageTracker::instance().runs().front()->source, "Viết bằng AI");
  EXPECT_TRUE(callsOf("generate").empty());
}

TEST_F(WritingServicesTest, ALocalCodexRunHasNoModelAndAMissingProgramIsNamed) {
  // The script reads its input to the end before it answers, so the prompt is not written to a
  // program that has already gone. Its output is plain text, without the stream lines that name a
  // model.
  home.writeProgram("codex", "cat > /dev/null; echo Xong");
  const AiJobOutcome codex = run("cli:codex", "email", "", "Email cảm ơn");
  ASSERT_TRUE(codex.ok()) << *codex.error;
  EXPECT_EQ(codex.label, "Codex CLI · trên máy");
  // The program is removed after a successful run, so the second run also shows that an earlier
  // find is not relied on.
  std::filesystem::remove(home.path() / ".local/bin/codex");
  const AiJobOutcome missing = run("cli:codex", "email", "", "Email cảm ơn");
  EXPECT_EQ(missing.error.value_or(""), "Chưa tìm thấy Codex CLI trên máy");
}

TEST_F(WritingServicesTest, TheDraftGoesThroughTheSettingsTable) {
  const std::string text = writerDraftText({"email", "Cảm ơn khách", "Mã giảm 10%", "<p>Chào</p>", "OpenAI · gpt",
                                            Json{{"title", ""}, {"desc", ""}}, 1'700'000'000'000},
                                           false);
  saveDraft(api(), text);
  // saveDraft() is given no callback, so the settings table itself is watched until the text
  // arrives.
  EXPECT_TRUE(qv::test::pollUntil([&] { return readSetting(*fixture, kWriterDraftKey) == text; }, nullptr,
                                  shell::test::kWaitGuardSeconds));
  // The outer optional tells that the callback has run, the inner one whether there was a draft.
  // With a single optional, no draft would look the same as no answer yet.
  std::optional<std::optional<WriterDraft>> restored;
  restoreDraft(api(), [&](std::optional<WriterDraft> draft) { restored = std::move(draft); });
  ASSERT_TRUE(qv::test::pollUntil([&] { return restored.has_value(); }, nullptr, shell::test::kWaitGuardSeconds));
  ASSERT_TRUE(*restored);
  EXPECT_EQ((*restored)->kind, "email");
  EXPECT_EQ((*restored)->context, "Mã giảm 10%");
  EXPECT_EQ((*restored)->source, "OpenAI · gpt");
  EXPECT_EQ((*restored)->savedAt, 1'700'000'000'000);

  // Saving an empty text leaves an empty value in the table, which must then read as no draft.
  saveDraft(api(), "");
  EXPECT_TRUE(qv::test::pollUntil([&] { return readSetting(*fixture, kWriterDraftKey) == std::string(); }, nullptr,
                                  shell::test::kWaitGuardSeconds));
  // The earlier answer must be cleared, or the wait below would end on it at once.
  restored.reset();
  restoreDraft(api(), [&](std::optional<WriterDraft> draft) { restored = std::move(draft); });
  ASSERT_TRUE(qv::test::pollUntil([&] { return restored.has_value(); }, nullptr, shell::test::kWaitGuardSeconds));
  EXPECT_FALSE(*restored) << "an empty draft restores nothing";
}

TEST_F(WritingServicesTest, ThePageContentWriterGivesTheAnswerOrTheErrorText) {
  std::optional<std::pair<Json, std::optional<std::string>>> got;
  // got is emptied before each call, so the wait cannot end on the previous answer. The pair holds
  // the answer and, on failure, the error text.
  const auto write = [&](Json params) {
    got.reset();
    writePageContent(api(), std::move(params), [&](Json answer, std::optional<std::string> error) {
      got = std::make_pair(std::move(answer), std::move(error));
    });
    EXPECT_TRUE(qv::test::pollUntil([&] { return got.has_value(); }, nullptr, shell::test::kWaitGuardSeconds));
  };
  write({{"mode", "write"}, {"prompt", "Viết bài"}, {"want", {"content"}}});
  ASSERT_TRUE(got && !got->second);
  EXPECT_EQ(got->first["fields"].value("meta_title", ""), "Thiết kế website trọn gói chuẩn SEO cho doanh nghiệp");
  EXPECT_EQ(callsOf("page_content").back().value("want", Json()), Json::array({"content"}));
  fixture->server.script(Json::array({{{"path", "/api/v1/app/api-ai"}, {"action", "page_content"}, {"status", 422},
                                       {"body", {{"status", "error"}, {"message", "Máy chủ AI bận"}}}}}));
  write({{"mode", "write"}});
  ASSERT_TRUE(got && got->second);
  EXPECT_NE(got->second->find("Máy chủ AI bận"), std::string::npos) << *got->second;
}

TEST_F(WritingServicesTest, ThePublishingPollStopsWhenAllResultsAreInOrAfterItsLastPoll) {
  // The poller is given the manual clock, so the gaps between its polls pass only when advance()
  // is called.
  PublishStatusPoller poller(publishStatusAsk(api()), manual);
  int changes = 0;
  // The callback is set before start(), so the first answer is counted too.
  poller.onChanged = [&] { ++changes; };
  fixture->server.script(Json::array(
      {{{"path", "/api/v1/app/api-ai"}, {"action", "publish_status"}, {"status", 200}, {"times", 1},
        {"body",
         {{"status", "success"},
          {"data",
           {{"status", "publishing"},
            {"expected", 3},
            {"results", {{{"status", "published"}}, {{"status", "failed"}}, {{"status", "published"}}}}}}}}}}));
  // The first poll goes out at once, without the clock being moved.
  poller.start("a-501");
  waitForCalls("publish_status", 1);
  EXPECT_TRUE(qv::test::pollUntil([&] { return changes == 1; }, nullptr, shell::test::kWaitGuardSeconds));
  EXPECT_FALSE(poller.running()) << "three results of three, none pending";
  EXPECT_EQ(callsOf("publish_status").front().value("article_id", ""), "a-501");

  // The fixture keeps one result pending: only the last poll ends it.
  poller.start("a-502");
  // polls() starts again from 1 with the new article, while changes and the server's count still
  // include the first one; hence the extra 1 in both.
  for (int poll = 1; poll <= 61; ++poll) {
    waitForCalls("publish_status", 1 + static_cast<std::size_t>(poll));
    // The answer must be in before the clock moves on, so that each turn of the loop matches
    // exactly one poll.
    EXPECT_TRUE(qv::test::pollUntil([&] { return poller.polls() == poll && changes == 1 + poll; }, nullptr,
                                    shell::test::kWaitGuardSeconds));
    advance(kPublishPollGapMs);
  }
  EXPECT_FALSE(poller.running());
  // Ten more gaps give a poller that had not stopped time to ask again. One call for the first
  // article and 61 for the second make 62.
  advance(10 * kPublishPollGapMs);
  EXPECT_EQ(callsOf("publish_status").size(), 62u) << "the 61st poll was the last";
}

}  // namespace
}  // namespace qv::ai
