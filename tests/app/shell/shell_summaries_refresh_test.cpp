// When the summaries load again: the 120 s re-check of care and approvals, the reload when the
// server connection comes back, and the refresh after returning from the browser. Time is a
// manual clock shared with the worker; the connection flag is the test's own except where the
// real worker's socket is used.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/session/session_holders.h"
#include "app/shell/shell_refetch.h"
#include "app/shell/shell_resume_refresh.h"
#include "app/shell/shell_summaries.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::shell {
namespace {

using server::test::SharedManualClock;
using test::callsOf;
using test::finishLoads;
using test::ShellFixture;
using test::summaryOf;
using test::writeSetting;

// The six summaries that a reconnection reloads, by their module's call.
struct SummaryCall {
  const Holder<Summary>* holder;
  const char* module;
  const char* action;
};
// The tests listen to these, count their calls and work out the expected counts from this one
// list, so a summary added here is covered by all three. The call centre isn't a Summary holder
// and is added by hand where it is needed.
const std::vector<SummaryCall> kReloadedOnline = {
    {&channelsSummaryProvider, "api-channel", "bootstrap"},
    {&documentsSummaryProvider, "api-document", "doc_bootstrap"},
    {&approvalsSummaryProvider, "api-approval", "count"},
    {&careSummaryProvider, "api-care", "overview"},
    {&salesSummaryProvider, "api-sales", "bootstrap"},
    {&taskBootstrapProvider, "api-task", "bootstrap"},
};
// Observed and counted like the others but left out of the expected reloads, so an unwanted call
// to either one fails the comparison.
const std::vector<SummaryCall> kMarketing = {
    {&marketingAccessProvider, "api-ads", "access"},
    {&mktoolsAccessProvider, "api-mktools", "access"},
};

// The connection flag the tests drive, kept by each account scope.
const StateHolder<std::optional<bool>> testConnectedFlag{"testConnectedFlag", std::nullopt};

// Makes the connection holder follow the test flag, so that setting the flag in an account's scope
// looks like a report from the worker. The flag is local to each account and starts empty, meaning
// that the connection isn't known yet.
std::vector<HolderOverride> drivenConnection() {
  std::vector<HolderOverride> extra;
  extra.push_back(keepLocal(testConnectedFlag));
  extra.push_back(overrideWith(session::serverConnectedProvider, [](Ref& ref) { return ref.watch(testConnectedFlag); }));
  return extra;
}

class SummariesRefreshTest : public ::testing::Test {
 protected:
  // Observes what the shell observes from its first build: every summary and the service.
  void observeShell(ShellFixture& fixture) {
    for (const auto* calls : {&kReloadedOnline, &kMarketing}) {
      for (const SummaryCall& call : *calls) {
        observed.push_back(fixture.scope->listen(*call.holder, [](const Summary&) {}));
      }
    }
    observed.push_back(fixture.scope->listen(refetchModulesWhenOnline, [](const int&) {}));
    // Completes the first loads, so counts taken after this call already hold one call per
    // summary.
    finishLoads(fixture);
  }

  // Gives totals since the server was created, not since the last look. Tests therefore take the
  // counts beforehand and compare against those plus the expected additions.
  std::map<std::string, int> callCounts(ShellFixture& fixture) {
    std::map<std::string, int> counts;
    for (const auto* calls : {&kReloadedOnline, &kMarketing}) {
      for (const SummaryCall& call : *calls) counts[call.module] = callsOf(fixture, call.module, call.action);
    }
    counts["api-callcenter"] = callsOf(fixture, "api-callcenter", "bootstrap");
    return counts;
  }

  // Moves the shared clock and runs what fell due on this thread.
  void advance(std::int64_t ms) {
    // Moving the clock only makes timers due; draining the context is what runs them. Loads that
    // they start are still unfinished afterwards, so callers follow up with finishLoads.
    manual.advance(ms);
    qv::test::drainContext();
  }

  // Declared before the ScopedClock that refers to it, since members are built in this order and
  // destroyed in reverse.
  SharedManualClock manual;
  ScopedClock scoped{manual};
  std::vector<Subscription> observed;
};

TEST_F(SummariesRefreshTest, A500KeepsTheKeptApprovalsAndTriesAgainEvery120SecondsFromTheLastLoad) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.openSession());
  writeSetting(fixture, "cache.access.approvals", R"({"total": 9})");
  // The rule names no action, and every load in this part of the test gets the 500. The kept total
  // of 9 therefore has to stay visible through all the steps.
  fixture.server.script(Json::array({{{"path", "/api/v1/app/api-approval"}, {"status", 500}, {"body", "lỗi"}}}));
  Subscription approvals = fixture.scope->listen(approvalsSummaryProvider, [](const Summary&) {});
  finishLoads(fixture);
  EXPECT_EQ(fixture.scope->read(approvalsSummaryProvider), summaryOf(R"({"total": 9})"));
  ASSERT_EQ(callsOf(fixture, "api-approval", "count"), 1);

  struct Step {
    std::int64_t advanceMs;
    bool bumpCounter;
    int callsAfter;
  };
  // Counted from the first load: nothing at 119,999 ms, the second call at 120,000, and the third
  // at 180,000 through the counter. At 241,000 nothing happens, although 120 s have passed since
  // the second call, because only 61 s have passed since the third. The fourth comes at 300,000.
  const std::vector<Step> steps = {
      {119'999, false, 1},  // not yet
      {1, false, 2},        // 120 s after the first load
      {60'000, true, 3},    // a counter change loads at once ...
      {61'000, false, 3},   // ... and restarts the 120 s
      {59'000, false, 4},
  };
  for (const Step& step : steps) {
    advance(step.advanceMs);
    if (step.bumpCounter) bumpRefresh(*fixture.scope, approvalsRefreshProvider);
    finishLoads(fixture);
    EXPECT_EQ(callsOf(fixture, "api-approval", "count"), step.callsAfter) << "after " << step.advanceMs << " ms";
    EXPECT_EQ(fixture.scope->read(approvalsSummaryProvider), summaryOf(R"({"total": 9})"));
  }

  // Removes the failure, so the next due load gets the server's own total of 4 in place of the
  // kept 9.
  fixture.server.script(Json::array());
  advance(120'000);
  finishLoads(fixture);
  EXPECT_EQ(fixture.scope->read(approvalsSummaryProvider), summaryOf(R"({"total": 4})")) << "the server is back";
}

TEST_F(SummariesRefreshTest, TheConnectionComingBackReloadsTheSixSummariesAndTheCallCentre) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::int64_t, std::optional<bool>>> steps;  // wait, then the flag's new value
    bool reloads;
  };
  // A first report of up counts as a return only from 6 s after the start, with exactly 6,000 ms
  // included. A change from down to up counts at any time, here after 2 s. Reports of down never
  // reload. All waits stay far below 120 s, so the periodic re-check adds no calls.
  const std::vector<Case> cases = {
      {"known as up after 3 s", {{3'000, true}}, false},
      {"known as up after 7 s", {{7'000, true}}, true},
      {"known as up after exactly 6 s", {{6'000, true}}, true},
      {"known as down, then up", {{1'000, false}, {1'000, true}}, true},
      {"known as down after 7 s", {{7'000, false}}, false},
      {"up early, then down", {{1'000, true}, {1'000, false}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    observed.clear();
    ShellFixture fixture;
    ASSERT_TRUE(fixture.openSession(drivenConnection()));
    observeShell(fixture);
    const std::map<std::string, int> before = callCounts(fixture);
    for (const auto& [waitMs, value] : c.steps) {
      // The clock moves before the flag changes, because the rule looks at the time when the
      // report arrives.
      advance(waitMs);
      fixture.scope->set(testConnectedFlag, value);
    }
    finishLoads(fixture);
    std::map<std::string, int> expected = before;
    if (c.reloads) {
      for (const SummaryCall& call : kReloadedOnline) ++expected[call.module];
      ++expected["api-callcenter"];
    }
    EXPECT_EQ(callCounts(fixture), expected);
    // The call centre isn't loaded at the start, so its loaded flag is set only in the cases that
    // reload.
    EXPECT_EQ(fixture.scope->read(callCenterProvider).loaded, c.reloads);
    observed.clear();
  }
}

TEST_F(SummariesRefreshTest, EveryReturnFromDownToUpReloadsAgain) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.openSession(drivenConnection()));
  observeShell(fixture);
  for (int round = 1; round <= 2; ++round) {
    // The first round goes from unknown to down and the second from up to down; neither loads
    // anything. Both values are set with no wait between them, and the return to up must still be
    // noticed.
    fixture.scope->set(testConnectedFlag, false);
    fixture.scope->set(testConnectedFlag, true);
    finishLoads(fixture);
    // Tasks were loaded once at the start, hence 1 + round. The call centre had no first load, so
    // its count equals the round.
    EXPECT_EQ(callsOf(fixture, "api-task", "bootstrap"), 1 + round);
    EXPECT_EQ(callsOf(fixture, "api-callcenter", "bootstrap"), round);
  }
  EXPECT_EQ(fixture.scope->read(callCenterProvider).agentStatus, "available");
}

TEST_F(SummariesRefreshTest, ReasonsArrivingTogetherGiveOneLoadPerSummary) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.openSession(drivenConnection()));
  observeShell(fixture);
  // Goes down and settles first, so the counts taken next include nothing that this change might
  // start.
  fixture.scope->set(testConnectedFlag, false);
  finishLoads(fixture);
  const std::map<std::string, int> before = callCounts(fixture);

  // Four reasons follow with no chance for the event loop to run between them: two counters, the
  // connection, and the task counter again. Tasks have three reasons to load and approvals two,
  // yet each may be called only once more.
  bumpRefresh(*fixture.scope, taskRefreshProvider);
  bumpRefresh(*fixture.scope, approvalsRefreshProvider);
  fixture.scope->set(testConnectedFlag, true);
  bumpRefresh(*fixture.scope, taskRefreshProvider);
  finishLoads(fixture);
  std::map<std::string, int> expected = before;
  for (const SummaryCall& call : kReloadedOnline) ++expected[call.module];
  ++expected["api-callcenter"];
  EXPECT_EQ(callCounts(fixture), expected);
}

// The real flag from the worker's socket against the scripted server: the start-up's own
// connection within the first 6 s reloads only when the worker first reported it as down.
TEST_F(SummariesRefreshTest, TheWorkersOwnConnectionAtStartReloadsOnlyAfterADownReport) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.openSession());
  std::vector<std::optional<bool>> flags;
  // Listens before the rest of the shell, so that the worker's first report is recorded.
  observed.push_back(fixture.scope->listen(session::serverConnectedProvider,
                                           [&](const std::optional<bool>& value) { flags.push_back(value); }));
  observeShell(fixture);
  ASSERT_TRUE(qv::test::pumpUntil([&] { return fixture.scope->read(session::serverConnectedProvider) == true; },
                                  nullptr, test::kWaitGuardSeconds));
  finishLoads(fixture);
  // Whether the worker reports down before it connects depends on timing, so the test accepts both
  // and adjusts its expectation. The clock isn't moved here, which keeps the connection inside the
  // first 6 s; only an earlier down report can then cause a reload. An empty optional isn't equal
  // to false, so an unknown first value doesn't count as down.
  const bool reportedDownFirst = !flags.empty() && flags.front() == false;
  EXPECT_EQ(callsOf(fixture, "api-task", "bootstrap"), reportedDownFirst ? 2 : 1);
  EXPECT_EQ(callsOf(fixture, "api-callcenter", "bootstrap"), reportedDownFirst ? 1 : 0);
  EXPECT_EQ(callsOf(fixture, "api-ads", "access"), 1) << "the marketing pair is never reloaded here";
}

TEST(RefetchRule, ActsOnlyOnARealReturn) {
  struct Case {
    std::optional<bool> previous;
    std::optional<bool> next;
    std::int64_t sinceStartMs;
    bool acts;
  };
  // The time matters only when the previous state is unknown: 5,999 ms is too early and 6,000 is
  // enough. From down to up acts even at 0 ms. Staying up, staying down or losing the connection
  // does nothing, even after a minute.
  const std::vector<Case> cases = {
      {false, true, 0, true},          {std::nullopt, true, 5'999, false}, {std::nullopt, true, 6'000, true},
      {true, true, 60'000, false},     {false, false, 60'000, false},      {std::nullopt, false, 60'000, false},
      {true, false, 60'000, false},    {false, std::nullopt, 60'000, false},
  };
  for (const Case& c : cases) {
    // The message spells out both three-valued states, because the table has no case names.
    EXPECT_EQ(shouldRefetchModules(c.previous, c.next, c.sinceStartMs), c.acts)
        << (c.previous ? (*c.previous ? "true" : "false") : "none") << " -> "
        << (c.next ? (*c.next ? "true" : "false") : "none") << " at " << c.sinceStartMs;
  }
}

// ---- Returning from the browser

void comeBack() {
  // Passes through inactive first, so that resumed is a real change even if the state was resumed
  // already. The state belongs to the process and not to a scope, so no account has to be passed.
  appLifecycleState().set(AppLifecycleState::inactive);
  appLifecycleState().set(AppLifecycleState::resumed);
}

TEST_F(SummariesRefreshTest, ResumingAfterTheGmailLinkBumpsAiAndDocumentsOnce) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.openSession());
  // The resume service reacts only while somebody listens to it. The documents summary is observed
  // as well, to show that a raised counter leads to an actual call.
  observed.push_back(fixture.scope->listen(resumeRefreshProvider, [](const int&) {}));
  observed.push_back(fixture.scope->listen(documentsSummaryProvider, [](const Summary&) {}));
  finishLoads(fixture);
  ASSERT_EQ(callsOf(fixture, "api-document", "doc_bootstrap"), 1);

  setResumeMark(*fixture.scope, ResumeMark::googleAccountCard);
  comeBack();
  finishLoads(fixture);
  EXPECT_EQ(fixture.scope->read(aiRefreshProvider), 1);
  EXPECT_EQ(fixture.scope->read(documentsRefreshProvider), 1);
  EXPECT_EQ(callsOf(fixture, "api-document", "doc_bootstrap"), 2) << "the documents summary loaded again";
  EXPECT_FALSE(resumeMarkSet(*fixture.scope, ResumeMark::googleAccountCard));

  // The mark was used up by the first return, so neither counter moves and no further call is
  // made.
  comeBack();
  finishLoads(fixture);
  EXPECT_EQ(fixture.scope->read(aiRefreshProvider), 1);
  EXPECT_EQ(fixture.scope->read(documentsRefreshProvider), 1);
  EXPECT_EQ(callsOf(fixture, "api-document", "doc_bootstrap"), 2);
}

TEST(ResumeRefresh, EachMarkBumpsItsCountersOnResumedOnly) {
  struct Case {
    const char* name;
    std::optional<ResumeMark> mark;
    AppLifecycleState state;
    int marketing, ai, documents;
    bool markLeft;
  };
  // Each mark raises its own set of counters: the ad account only marketing, the account card both
  // AI and documents, and the connections list only documents. States other than resumed raise
  // nothing and keep the mark for the real return.
  const std::vector<Case> cases = {
      {"ad account", ResumeMark::adAccountConnect, AppLifecycleState::resumed, 1, 0, 0, false},
      {"account card", ResumeMark::googleAccountCard, AppLifecycleState::resumed, 0, 1, 1, false},
      {"connections list", ResumeMark::googleConnections, AppLifecycleState::resumed, 0, 0, 1, false},
      {"no mark", std::nullopt, AppLifecycleState::resumed, 0, 0, 0, false},
      {"inactive", ResumeMark::googleAccountCard, AppLifecycleState::inactive, 0, 0, 0, true},
      {"hidden", ResumeMark::adAccountConnect, AppLifecycleState::hidden, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scope root;
    std::vector<HolderOverride> overrides = shellAccountLocals();
    // With a null session the scope needs no login or server; onResumeRefresh is called directly
    // and works on the counters and marks alone.
    overrides.push_back(override(session::sessionProvider, nullptr));
    Scope account(root, std::move(overrides));
    if (c.mark) setResumeMark(account, *c.mark);
    onResumeRefresh(account, c.state);
    EXPECT_EQ(account.read(marketingRefreshProvider), c.marketing);
    EXPECT_EQ(account.read(aiRefreshProvider), c.ai);
    EXPECT_EQ(account.read(documentsRefreshProvider), c.documents);
    if (c.mark) {
      EXPECT_EQ(resumeMarkSet(account, *c.mark), c.markLeft);
    }
    onResumeRefresh(account, AppLifecycleState::resumed);  // leaves no mark to the next case
  }
}

TEST(ResumeRefresh, TheAccountMarksBelongToOneSessionAndTheAdMarkToTheProcess) {
  Scope root;
  // Returns a pointer so that the first account can be destroyed while the root stays, which is
  // how one session ends and another begins in the same process.
  auto accountScope = [&root] {
    std::vector<HolderOverride> overrides = shellAccountLocals();
    overrides.push_back(override(session::sessionProvider, nullptr));
    return std::make_unique<Scope>(root, std::move(overrides));
  };
  auto first = accountScope();
  setResumeMark(*first, ResumeMark::googleConnections);
  setResumeMark(*first, ResumeMark::adAccountConnect);
  first.reset();
  auto second = accountScope();
  // The connections mark went with the first account. The ad mark survives it and is acted on by
  // the second, whose own marketing counter goes from 0 to 1.
  EXPECT_FALSE(resumeMarkSet(*second, ResumeMark::googleConnections));
  EXPECT_TRUE(resumeMarkSet(*second, ResumeMark::adAccountConnect));
  // Besides raising the counter, this uses up the process-wide mark, so it isn't left for later
  // tests.
  onResumeRefresh(*second, AppLifecycleState::resumed);
  EXPECT_EQ(second->read(marketingRefreshProvider), 1);
}

}  // namespace
}  // namespace qv::shell
