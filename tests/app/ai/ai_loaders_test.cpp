// The AI and assistant modules' loaders and the operations without widgets, against the scripted
// server over a real account: what each read sends, what it gives, how a reload and a failure
// keep the last answer, and what the save, rename, delete, review detail and worker events do.
#include <gtest/gtest.h>

#include <optional>

#include "app/ai/platform/shared/ai_shared_holders.h"
#include "app/ai/platform/shared/ai_shared_loaders.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/ai/platform/shared/ai_shared_report_schedule.h"
#include "app/ai/platform/shared/ai_shared_review_detail.h"
#include "app/ai/platform/shared/ai_shared_session_actions.h"
#include "app/ai/platform/shared/ai_shared_worker_events.h"
#include "tests/app/shell/shell_test_support.h"

namespace qv::ai {
namespace {

using shell::test::ShellFixture;

constexpr const char* kAssistPath = "/api/v1/app/api-ai-assist";
constexpr const char* kAiPath = "/api/v1/app/api-ai";

// The envelope of a successful answer. A refusal is written out by hand in the tests, with "error"
// as its status and a message.
Json answered(Json data) { return Json{{"status", "success"}, {"message", ""}, {"data", std::move(data)}}; }

// With times at 0 the key is left out and the rule keeps answering, as session_delete does for two
// deletes in a row below. A positive count ends the rule after that many requests.
Json rule(const char* path, const char* action, int status, Json body, int times = 0) {
  Json made{{"path", path}, {"action", action}, {"status", status}, {"body", std::move(body)}};
  if (times > 0) made["times"] = times;
  return made;
}

class AiLoadersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fixture_.openSession()); }

  Scope& scope() { return *fixture_.scope; }

  // The holder's value once its read has finished, listened to meanwhile as a screen would.
  template <class T>
  AiLoad<T> loaded(const Holder<AiLoad<T>>& holder) {
    // The subscription lasts until the function returns, so the holder is listened to during the
    // whole wait. A caller may set a filter or raise a counter just before: the holder reports
    // loading at once, so the wait does not end on the old answer.
    Subscription listening = scope().listen(holder, [](const AiLoad<T>&) {});
    EXPECT_TRUE(qv::test::pumpUntil([&] { return !scope().read(holder).loading; }, nullptr,
                                    server::test::kWaitGuardSeconds))
        << holder.name();
    return scope().read(holder);
  }

  // The bodies the server received for action, without the envelope's own keys.
  std::vector<Json> bodies(const char* path, const std::string& action) {
    // Requests stay in the order they arrived, so front() is the first one sent and back() the
    // latest.
    std::vector<Json> found;
    for (const Json& request : fixture_.server.requests()) {
      if (request.value("path", "") != path || request.value("action", "") != action) continue;
      Json body = request.value("body", Json::object());
      // With the envelope's keys gone a test can compare the whole body, and a parameter that
      // should not have been sent fails it too.
      body.erase("action");
      body.erase("tokenLoginApp");
      found.push_back(std::move(body));
    }
    return found;
  }

  template <class T>
  std::optional<T> waitFor(std::optional<T>& slot) {
    // Returns at once when the slot is already filled, so a slot used for a second call has to be
    // reset first.
    EXPECT_TRUE(qv::test::pumpUntil([&] { return slot.has_value(); }, nullptr, server::test::kWaitGuardSeconds));
    return slot;
  }

  ShellFixture fixture_;
};

// Status, days and page pass through as they are. A query of blanks goes out as "", yet " áo size
// M " keeps its outer spaces. A query that is no string, such as 5, counts as empty, and a filter
// that is no object leaves just the page size and the empty query.
TEST(AiReviewListParams, TheFilterGoesOutWithPageSizeAndAlwaysAQuery) {
  struct Case {
    Json filter;
    Json expected;
  };
  const Case cases[] = {
      {Json{{"status", "pending"}, {"days", 7}, {"page", 1}},
       Json{{"status", "pending"}, {"days", 7}, {"page", 1}, {"page_size", 30}, {"q", ""}}},
      {Json{{"status", ""}, {"days", 30}, {"page", 3}, {"q", "   "}},
       Json{{"status", ""}, {"days", 30}, {"page", 3}, {"page_size", 30}, {"q", ""}}},
      {Json{{"status", "approved"}, {"days", 1}, {"page", 2}, {"q", " áo size M "}},
       Json{{"status", "approved"}, {"days", 1}, {"page", 2}, {"page_size", 30}, {"q", " áo size M "}}},
      {Json{{"q", 5}}, Json{{"page_size", 30}, {"q", ""}}},
      {Json::array(), Json{{"page_size", 30}, {"q", ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(aiReviewListParams(c.filter), c.expected) << c.filter.dump();
}

TEST(AiReportScheduleRules, WhatIsCheckedAndWhatGoesOut) {
  AiReportScheduleForm form;
  form.projectId = 12;
  // The weekdays are a set, so {5, 1, 3} goes out in ascending order as [1, 3, 5].
  form.weekdays = {5, 1, 3};
  // Recipient ids keep their JSON type, so the number 7 and the string "2" go out as given. The
  // names stay behind.
  form.recipients = {{Json(7), "Lan"}, {Json("2"), "Minh"}};
  form.note = "  ngắn gọn ";
  EXPECT_EQ(aiReportScheduleProblem(form), std::nullopt);
  const Json params = aiReportScheduleParams(form);
  // Mode, enabled, hour and minute were not set above, so the values here are the form's own
  // defaults. The note is trimmed, and there is no id because the form carries no existing
  // schedule.
  EXPECT_EQ(params, (Json{{"kind", "project"},
                          {"project_id", 12},
                          {"mode", "report"},
                          {"enabled", true},
                          {"hour", 8},
                          {"minute", 0},
                          {"weekdays", {1, 3, 5}},
                          {"recipient_ids", {7, "2"}},
                          {"note", "ngắn gọn"},
                          {"provider_id", ""}}));
  std::vector<std::string> order;
  for (const auto& [key, value] : params.items()) order.push_back(key);

  AiReportScheduleForm mine = form;
  mine.kind = "mine";
  // A form holding a schedule sends that schedule's id, here 41, along with the rest.
  mine.schedule = Json{{"id", 41}};
  mine.providerId = "9";
  const Json minesParams = aiReportScheduleParams(mine);
  EXPECT_FALSE(minesParams.contains("project_id")) << "a project chosen before switching is not sent";
  EXPECT_EQ(minesParams.at("id"), 41);
  EXPECT_EQ(minesParams.at("provider_id"), "9");

  struct Problem {
    std::string kind;
    Json projectId;
    std::set<int> weekdays;
    std::optional<std::string> expected;
  };
  // The project is checked before the weekdays: with both absent, the project text is the one
  // given. Null and "" both count as no project. Kind "mine" needs no project, and 7 is accepted
  // as a weekday.
  const Problem problems[] = {
      {"project", nullptr, {1}, std::string("Chọn dự án")},
      {"project", "", {1}, std::string("Chọn dự án")},
      {"project", nullptr, {}, std::string("Chọn dự án")},
      {"project", 12, {}, std::string("Chọn ít nhất một ngày trong tuần")},
      {"mine", nullptr, {}, std::string("Chọn ít nhất một ngày trong tuần")},
      {"mine", nullptr, {7}, std::nullopt},
  };
  for (const Problem& p : problems) {
    AiReportScheduleForm checked;
    checked.kind = p.kind;
    checked.projectId = p.projectId;
    checked.weekdays = p.weekdays;
    EXPECT_EQ(aiReportScheduleProblem(checked), p.expected) << p.kind << " " << p.projectId.dump();
  }
}

TEST_F(AiLoadersTest, TheReviewListFollowsItsFilterAndTheCounter) {
  const AiMapLoad first = loaded(aiReviewListProvider);
  ASSERT_TRUE(first.value.has_value()) << first.error.value_or("");
  EXPECT_EQ(first.value->at("total"), 2);
  ASSERT_EQ(bodies(kAssistPath, "review_list").size(), 1u);
  // Nothing has set the filter yet, so this is its starting value: pending, 7 days, page 1.
  EXPECT_EQ(bodies(kAssistPath, "review_list").front(),
            (Json{{"status", "pending"}, {"days", 7}, {"page", 1}, {"page_size", 30}, {"q", ""}}));

  // Setting the filter is enough to start a new read. Each read is waited for before the next
  // change, so the three requests are recorded separately and in order.
  scope().set(aiReviewFilterProvider, Json{{"status", "approved"}, {"days", 30}, {"page", 2}, {"q", "áo"}});
  loaded(aiReviewListProvider);
  bumpAiAssistRefresh(scope());
  loaded(aiReviewListProvider);
  const std::vector<Json> sent = bodies(kAssistPath, "review_list");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1], (Json{{"status", "approved"}, {"days", 30}, {"page", 2}, {"page_size", 30}, {"q", "áo"}}));
  EXPECT_EQ(sent[2], sent[1]) << "the counter reads the same filter again";
}

TEST_F(AiLoadersTest, ListsAreTheirMapsAndStatsTheDataMapElseTheAnswer) {
  const AiMapListLoad sessions = loaded(assistantSessionsProvider);
  ASSERT_TRUE(sessions.value.has_value()) << sessions.error.value_or("");
  ASSERT_EQ(sessions.value->size(), 2u) << "what is no map is skipped";
  EXPECT_EQ(sessions.value->at(0).at("id"), "s1");
  const AiMapListLoad schedules = loaded(aiReportSchedulesProvider);
  ASSERT_TRUE(schedules.value.has_value());
  ASSERT_EQ(schedules.value->size(), 2u);
  EXPECT_EQ(schedules.value->at(1).at("kind"), "mine");

  const AiMapLoad stats = loaded(aiReviewStatsProvider(7));
  ASSERT_TRUE(stats.value.has_value());
  EXPECT_EQ(stats.value->at("by_status").at("pending"), 4);
  // The provider's argument becomes the request's days, so 7 and 30 are separate reads.
  EXPECT_EQ(bodies(kAssistPath, "review_stats").front(), (Json{{"days", 7}}));

  // The envelope's data holds a data map of its own here. The inner map becomes the value and "x"
  // beside it is dropped, whereas an answer without an inner map is taken whole.
  fixture_.server.script(Json::array(
      {rule(kAssistPath, "review_stats", 200, answered(Json{{"data", {{"by_status", {{"pending", 0}}}}}, {"x", 1}}))}));
  const AiMapLoad nested = loaded(aiReviewStatsProvider(30));
  ASSERT_TRUE(nested.value.has_value());
  EXPECT_EQ(*nested.value, (Json{{"by_status", {{"pending", 0}}}}));
  EXPECT_EQ(bodies(kAssistPath, "review_stats").back(), (Json{{"days", 30}}));

  const AiMapLoad messages = loaded(assistantSessionMessagesProvider("s1"));
  ASSERT_TRUE(messages.value.has_value());
  EXPECT_EQ(messages.value->at("messages").size(), 2u);
  EXPECT_EQ(bodies(kAssistPath, "session_messages").front(), (Json{{"session_id", "s1"}}));
}

TEST_F(AiLoadersTest, AReloadKeepsTheAnswerAndAFailedOneKeepsItBesideItsText) {
  // A first success is needed, since the rest of the test is about what happens to an answer
  // already held.
  ASSERT_TRUE(loaded(assistantSessionsProvider).value.has_value());
  fixture_.server.script(Json::array({rule(kAssistPath, "sessions", 500,
                                           Json{{"status", "error"}, {"message", "Máy chủ bận"}}, 1)}));
  // Keeps the holder listened to from the bump through the direct read below, which does not go
  // through loaded().
  Subscription listening = scope().listen(assistantSessionsProvider, [](const AiMapListLoad&) {});
  bumpAiAssistRefresh(scope());
  // Read straight after the bump, before anything is pumped, so the reload is still under way.
  // Loading is true while the old value is present, and firstLoad() is false because there is
  // already something to show.
  const AiMapListLoad during = scope().read(assistantSessionsProvider);
  EXPECT_TRUE(during.loading);
  EXPECT_TRUE(during.value.has_value()) << "the last answer stays while the reload runs";
  EXPECT_FALSE(during.firstLoad());
  const AiMapListLoad failed = loaded(assistantSessionsProvider);
  ASSERT_TRUE(failed.error.has_value());
  ASSERT_TRUE(failed.value.has_value()) << "a failed read loses nothing already shown";
  EXPECT_EQ(failed.value->size(), 2u);

  // The failing rule was good for one request, so this reload gets the server's usual list.
  bumpAiAssistRefresh(scope());
  const AiMapListLoad again = loaded(assistantSessionsProvider);
  EXPECT_FALSE(again.error.has_value()) << "the next success clears the text";
  EXPECT_TRUE(again.value.has_value());
}

TEST_F(AiLoadersTest, TheBootstrapsRefusalCarriesItsStatusAndARetryShowsTheAnswer) {
  // The refusal is an HTTP 404 and not an error inside a 200 answer, so the load carries the
  // number in status beside its text. With no earlier answer to fall back on, value stays empty.
  fixture_.server.script(Json::array({rule(kAiPath, "bootstrap", 404, Json{{"message", "Not found"}}, 1)}));
  const AiMapLoad refused = loaded(aiBootstrapProvider);
  EXPECT_FALSE(refused.value.has_value());
  ASSERT_TRUE(refused.error.has_value());
  EXPECT_EQ(refused.status, 404) << *refused.error;

  // Raising the counter is the retry. The 404 rule is used up by then, and the success clears the
  // status as well.
  bumpAiRefresh(scope());
  const AiMapLoad retried = loaded(aiBootstrapProvider);
  ASSERT_TRUE(retried.value.has_value()) << retried.error.value_or("");
  EXPECT_TRUE(retried.value->contains("providers"));
  EXPECT_FALSE(retried.status.has_value());

  const AiMapLoad options = loaded(publishOptionsProvider);
  ASSERT_TRUE(options.value.has_value()) << options.error.value_or("");
  const AiMapLoad assist = loaded(aiAssistBootstrapProvider);
  ASSERT_TRUE(assist.value.has_value()) << assist.error.value_or("");
  EXPECT_EQ(assist.value->at("providers").size(), 3u);
}

// Two one-time rules for the same action are used up in order, so the first save succeeds and the
// second is refused. The refusal comes with HTTP 200, so it is the status in the body that
// decides.
TEST_F(AiLoadersTest, SavingAScheduleSendsItsParametersAndRaisesTheCounter) {
  fixture_.server.script(Json::array({rule(kAssistPath, "schedule_save", 200, answered(Json{{"id", 43}}), 1),
                                      rule(kAssistPath, "schedule_save", 200,
                                           Json{{"status", "error"}, {"message", "Giờ không hợp lệ"}}, 1)}));
  AiReportScheduleForm form;
  form.kind = "mine";
  // A project is set although the kind is "mine", to check on the real request that it is left
  // out.
  form.projectId = 12;
  form.weekdays = {5, 1, 3};
  form.providerId = "9";
  const int before = scope().read(aiAssistRefreshProvider);
  // Two layers: the outer optional says whether the callback ran, the inner one holds the problem
  // text. A successful save therefore leaves done filled with an empty inner value.
  std::optional<std::optional<std::string>> done;
  saveAiReportSchedule(scope(), form, [&](std::optional<std::string> problem) { done = problem; });
  ASSERT_TRUE(waitFor(done).has_value());
  EXPECT_EQ(*done, std::nullopt);
  // The lists that follow this counter read again after a save, so a raise by exactly one means
  // one reload.
  EXPECT_EQ(scope().read(aiAssistRefreshProvider), before + 1);
  const std::vector<Json> sent = bodies(kAssistPath, "schedule_save");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.front().at("weekdays"), (Json{1, 3, 5}));
  EXPECT_FALSE(sent.front().contains("project_id"));

  // Without the reset waitFor would return at once with the first save's result.
  done.reset();
  saveAiReportSchedule(scope(), form, [&](std::optional<std::string> problem) { done = problem; });
  ASSERT_TRUE(waitFor(done).has_value());
  EXPECT_EQ(*done, std::optional<std::string>("Giờ không hợp lệ"));
  EXPECT_EQ(scope().read(aiAssistRefreshProvider), before + 1) << "a refused save changes nothing";

  done.reset();
  form.weekdays.clear();
  saveAiReportSchedule(scope(), form, [&](std::optional<std::string> problem) { done = problem; });
  // No pumping comes before this check: the form's own rules answer inside the call. The request
  // count stays at 2, so nothing was sent.
  ASSERT_TRUE(done.has_value()) << "a form that cannot go is answered at once";
  EXPECT_EQ(*done, std::optional<std::string>("Chọn ít nhất một ngày trong tuần"));
  EXPECT_EQ(bodies(kAssistPath, "schedule_save").size(), 2u);
}

TEST_F(AiLoadersTest, DeletingTheOpenSessionClearsTheSelectionAndAnotherKeepsIt) {
  fixture_.server.script(Json::array({rule(kAssistPath, "session_delete", 200, answered(Json::object())),
                                      rule(kAssistPath, "session_rename", 200, answered(Json::object()))}));
  struct Case {
    std::string deleted;
    std::optional<std::string> after;
  };
  // The open session is s1 in both rounds. Deleting s2 leaves it selected, and deleting s1 empties
  // the selection.
  const Case cases[] = {{"s2", std::string("s1")}, {"s1", std::nullopt}};
  for (const Case& c : cases) {
    // Set again in each round so that no case depends on what the one before left selected.
    scope().set(selectedAssistantSessionProvider, std::string("s1"));
    std::optional<std::optional<std::string>> done;
    deleteAssistantSession(scope(), Json(c.deleted), [&](std::optional<std::string> failure) { done = failure; });
    ASSERT_TRUE(waitFor(done).has_value());
    EXPECT_EQ(*done, std::nullopt);
    EXPECT_EQ(scope().read(selectedAssistantSessionProvider), c.after) << c.deleted;
  }
  EXPECT_EQ(bodies(kAssistPath, "session_delete").back(), (Json{{"session_id", "s1"}}));

  // Taken after the deletes, so the raise by one checked below belongs to the rename alone.
  const int before = scope().read(aiAssistRefreshProvider);
  std::optional<std::optional<std::string>> renamed;
  renameAssistantSession(scope(), Json("s2"), "Doanh thu quý", [&](std::optional<std::string> f) { renamed = f; });
  ASSERT_TRUE(waitFor(renamed).has_value());
  EXPECT_EQ(bodies(kAssistPath, "session_rename").back(), (Json{{"session_id", "s2"}, {"title", "Doanh thu quý"}}));
  EXPECT_EQ(scope().read(aiAssistRefreshProvider), before + 1);

  // The newer rule answers in place of the standing success for session_delete above.
  fixture_.server.script(Json::array(
      {rule(kAssistPath, "session_delete", 200, Json{{"status", "error"}, {"message", "Không có quyền"}})}));
  // The loop ended with nothing selected, so the session is opened again. A refused delete must
  // leave it open, which shows that the selection is cleared on success and not when the request
  // goes out.
  scope().set(selectedAssistantSessionProvider, std::string("s1"));
  std::optional<std::optional<std::string>> refused;
  deleteAssistantSession(scope(), Json("s1"), [&](std::optional<std::string> failure) { refused = failure; });
  ASSERT_TRUE(waitFor(refused).has_value());
  EXPECT_EQ(*refused, std::optional<std::string>("Không có quyền"));
  EXPECT_EQ(scope().read(selectedAssistantSessionProvider), std::optional<std::string>("s1"));
}

TEST_F(AiLoadersTest, AReviewDetailTakesTheDataMapAndItsCorrection) {
  // The rules are used up in order and do not look at log_id, so they have to stand in the same
  // order as the cases below. The first answer nests its map under data, the second is the map
  // itself with no correction, and the third is a refusal.
  fixture_.server.script(Json::array(
      {rule(kAssistPath, "review_detail", 200,
            answered(Json{{"data", {{"id", 301}, {"staff_correction", "Dạ còn size M màu đen ạ"}}}}), 1),
       rule(kAssistPath, "review_detail", 200, answered(Json{{"id", 302}}), 1),
       rule(kAssistPath, "review_detail", 200, Json{{"status", "error"}, {"message", "Không tìm thấy"}}, 1)}));
  struct Case {
    Json logId;
    std::optional<Json> detail;
    std::string correction;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {301, Json{{"id", 301}, {"staff_correction", "Dạ còn size M màu đen ạ"}}, "Dạ còn size M màu đen ạ", std::nullopt},
      {302, Json{{"id", 302}}, "", std::nullopt},
      {303, std::nullopt, "", std::string("Không tìm thấy")},
  };
  for (const Case& c : cases) {
    AiReviewDetail detail(c.logId);
    bool changed = false;
    detail.load(scope(), [&] { changed = true; });
    // load() marks the detail as loading before it returns. The callback comes later, once the
    // answer or the refusal is in, and by then loading is false again.
    EXPECT_TRUE(detail.loading());
    ASSERT_TRUE(qv::test::pumpUntil([&] { return changed; }, nullptr, server::test::kWaitGuardSeconds));
    EXPECT_EQ(detail.detail(), c.detail);
    // A detail without staff_correction, like a failed one, gives an empty string, so the text can
    // be read in each case.
    EXPECT_EQ(detail.correction(), c.correction);
    EXPECT_EQ(detail.error(), c.error);
    EXPECT_FALSE(detail.loading());
  }
  EXPECT_EQ(bodies(kAssistPath, "review_detail").front(), (Json{{"log_id", 301}}));

  // A detail closed before its answer arrives is not touched; one asked after it still is.
  auto gone = std::make_unique<AiReviewDetail>(Json(301));
  bool goneChanged = false;
  gone->load(scope(), [&] { goneChanged = true; });
  AiReviewDetail kept(Json(302));
  bool keptChanged = false;
  kept.load(scope(), [&] { keptChanged = true; });
  // Destroyed before anything is pumped, so its request is out but its answer has not been
  // handled.
  gone.reset();
  ASSERT_TRUE(qv::test::pumpUntil([&] { return keptChanged; }, nullptr, server::test::kWaitGuardSeconds));
  // kept's answer alone does not prove that gone's was dealt with. Settling gives a late callback
  // its chance to run before the check that it did not.
  fixture_.settle();
  EXPECT_FALSE(goneChanged);
}

// Worker events carry more than the chat's chunks, so the listener picks by kind first and then by
// the relayed name, and keeps just the payload.
TEST_F(AiLoadersTest, TheChatHearsTheAccountsWorkerEventsUntilItDropsThem) {
  std::vector<Json> chunks;
  Subscription subscription = subscribeToWorkerEvents(scope(), [&](const server::WorkerEvent& event) {
    if (event.kind == server::WorkerEventKind::socketRelay && event.data.value("name", "") == "ai_response_chunk") {
      chunks.push_back(event.data.value("payload", Json()));
    }
  });
  ASSERT_TRUE(subscription.active());
  // The subscription being active does not mean the socket is up. The test waits for a connection
  // so that the event has somewhere to go.
  ASSERT_TRUE(qv::test::pumpUntil([&] { return fixture_.server.connectedSockets() > 0; }, nullptr,
                                  server::test::kWaitGuardSeconds));
  const Json chunk{{"session_id", "s1"}, {"accumulated", "Ba việc"}, {"status", "Đang soạn…"}};
  // The event's arguments go out as an array, and with a single argument the payload that arrives
  // is the chunk itself, not the array around it.
  fixture_.server.emit("ai_response_chunk", Json::array({chunk}));
  ASSERT_TRUE(qv::test::pumpUntil([&] { return !chunks.empty(); }, nullptr, server::test::kWaitGuardSeconds));
  EXPECT_EQ(chunks.front(), chunk);

  subscription.cancel();
  fixture_.server.emit("ai_response_chunk", Json::array({chunk}));
  fixture_.server.emit("ai_response_chunk", Json::array({chunk}));
  // Lets both events arrive before counting. A count still at 1 then comes from the cancel and not
  // from events still on their way.
  fixture_.settle();
  EXPECT_EQ(chunks.size(), 1u) << "a dropped subscription hears nothing more";

  // A scope with no session opened in it gives back an inactive subscription instead of failing,
  // so a caller can hold the result either way and ask active().
  Scope bare;
  EXPECT_FALSE(subscribeToWorkerEvents(bare, [](const server::WorkerEvent&) {}).active())
      << "without a session there is nothing to follow";
}

}  // namespace
}  // namespace qv::ai
