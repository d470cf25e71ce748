// The sales summary with its own stored copy and the store choice, and the call-centre
// bootstrap, against the scripted server and the account's real database.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/shell_call_center.h"
#include "app/shell/shell_module_access.h"
#include "app/sales/state/sales_local_store.h"
#include "app/sales/state/sales_session.h"
#include "app/shell/shell_summaries.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::shell {
namespace {

using sales::defaultStoreIdOf;
using sales::posStoreIdProvider;
using sales::salesLocalStoreProvider;

using test::callsOf;
using test::failWith;
using test::finishLoads;
using test::readSetting;
using test::serverUnreachable;
using test::ShellFixture;
using test::summaryOf;

// The outer optional tells whether the callback has run, the inner one is the store's own answer,
// so a missing entry is not taken for a read still under way. A read that times out also returns
// nullopt, but the EXPECT has failed the test by then.
std::optional<Json> storedCopy(ShellFixture& fixture, const std::string& key) {
  std::optional<std::optional<Json>> got;
  fixture.scope->read(salesLocalStoreProvider)->get(key, [&](std::optional<Json> value) { got = std::move(value); });
  EXPECT_TRUE(qv::test::pumpUntil([&] { return got.has_value(); }, nullptr, test::kWaitGuardSeconds));
  return got.value_or(std::nullopt);
}

// Waits until the write is confirmed, so a load started after this call finds the entry. A failed
// ASSERT leaves only this helper; the calling test runs on.
void putCopy(ShellFixture& fixture, const std::string& key, const Json& map) {
  std::optional<bool> written;
  fixture.scope->read(salesLocalStoreProvider)->put(key, map, [&](bool ok) { written = ok; });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return written.has_value(); }, nullptr, test::kWaitGuardSeconds));
  ASSERT_TRUE(*written);
}

TEST(SalesLocalStore, GivesBackWhatWasPutAndNoneForMissingOrBrokenEntries) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.openSession());
  const Json map = {{"default_store_id", "store-5"}, {"ten", "Chi nhánh"}};
  putCopy(fixture, "bootstrap", map);
  EXPECT_EQ(storedCopy(fixture, "bootstrap"), map);
  EXPECT_EQ(storedCopy(fixture, "other"), std::nullopt);
  std::optional<db::DbOutcome<db::DbChange>> broken;
  // The row goes in as raw SQL because put takes a Json value and could not store text that does
  // not parse. The entry exists, yet get has to answer none for it.
  fixture.database().client().execute("INSERT INTO sales_cache (k, json, updated_at) VALUES ('broken', '{hỏng', 1)", {},
                                      [&](auto outcome) { broken = std::move(outcome); });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return broken.has_value(); }, nullptr, test::kWaitGuardSeconds));
  ASSERT_TRUE(broken->ok()) << broken->error();
  EXPECT_EQ(storedCopy(fixture, "broken"), std::nullopt);
}

// A number becomes its text form, 42 giving "42", while null, a missing key and an answer that is
// not a map all give the empty string instead of throwing.
TEST(SalesSummary, DefaultStoreIdIsReadAsText) {
  EXPECT_EQ(defaultStoreIdOf(Json::parse(R"({"default_store_id": "s-1"})")), "s-1");
  EXPECT_EQ(defaultStoreIdOf(Json::parse(R"({"default_store_id": 42})")), "42");
  EXPECT_EQ(defaultStoreIdOf(Json::parse(R"({"default_store_id": null})")), "");
  EXPECT_EQ(defaultStoreIdOf(Json::parse(R"({})")), "");
  EXPECT_EQ(defaultStoreIdOf(Json::parse("[1]")), "");
}

TEST(SalesSummary, AnswersHidesOnlyOn404AndFallsBackToItsOwnCopy) {
  // The scripted server's bootstrap: default store, order states, rights, stores and warehouses.
  std::ifstream file(std::filesystem::path(qv::test::TestServer::fixturesDir()) / "api-sales" / "bootstrap.json");
  // The fixture file wraps the map in an envelope; the summary is expected to equal the inner
  // "data" map, so that is what the cases compare with.
  const Json fixtureAnswer = Json::parse(file)["data"];
  // The table below spells out "store-2", so a change to the fixture file stops the test here and
  // not in a confusing case failure.
  ASSERT_EQ(fixtureAnswer.value("default_store_id", ""), "store-2");
  ASSERT_EQ(fixtureAnswer["pos_stores"].size(), 2u);
  // Its default store differs from the server's, so the chosen store shows where the default came
  // from: "store-2" from the answer, "store-9" from the copy.
  const Json copy = {{"default_store_id", "store-9"}, {"ten", "Bản lưu"}};
  // An expected value of nullopt means the summary is hidden, and a chosenBefore of nullopt means
  // no store is set before the load.
  struct Case {
    const char* name;
    Json rules;
    std::optional<std::string> chosenBefore;
    Summary expected;
    std::optional<std::string> chosenAfter;
    std::optional<Json> copyAfter;
  };
  // The three failures differ on purpose. With no store chosen, a 404 hides the summary although a
  // copy is stored, a 403 shows the copy but leaves "store-9" unchosen, and a dropped connection
  // shows the copy and chooses "store-9". A store chosen earlier, "store-1", outlasts both an
  // answer and an offline start.
  const std::vector<Case> cases = {
      {"answer: stored and its store chosen", Json::array(), std::nullopt, fixtureAnswer, "store-2", fixtureAnswer},
      {"answer: a chosen store stays", Json::array(), "store-1", fixtureAnswer, "store-1", fixtureAnswer},
      {"404: hidden, the copy stays", failWith("api-sales", "bootstrap", 404), std::nullopt, std::nullopt,
       std::nullopt, copy},
      {"403: the copy, no store chosen", failWith("api-sales", "bootstrap", 403), std::nullopt, copy, std::nullopt,
       copy},
      {"offline: the copy and its store", serverUnreachable(), std::nullopt, copy, "store-9", copy},
      {"offline: a chosen store stays", serverUnreachable(), "store-1", copy, "store-1", copy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new account for each case, since the stored copy and the chosen store of one case would
    // otherwise decide the next.
    ShellFixture fixture;
    ASSERT_TRUE(fixture.openSession());
    // The rules and the copy are in place before the listener below, so the load it brings about
    // meets both.
    fixture.server.script(c.rules);
    putCopy(fixture, "bootstrap", copy);
    if (c.chosenBefore) fixture.scope->set(posStoreIdProvider, c.chosenBefore);
    Subscription observed = fixture.scope->listen(salesSummaryProvider, [](const Summary&) {});
    finishLoads(fixture);
    EXPECT_EQ(fixture.scope->read(salesSummaryProvider), c.expected);
    EXPECT_EQ(fixture.scope->read(posStoreIdProvider), c.chosenAfter);
    // Only a successful answer replaces the copy; after each of the failures the entry put above
    // must still be there unchanged.
    EXPECT_EQ(storedCopy(fixture, "bootstrap"), c.copyAfter);
  }
}

// The flag has to be the boolean true: with it the saved 5 is chosen as "5", while a missing flag
// or the text "true" leaves the choice to the server's "store-2".
TEST(SalesSummary, TheUsersSavedStoreBeatsTheDefaultOnlyWhenExplicit) {
  struct Case {
    Json saved;
    std::optional<std::string> chosen;
  } cases[] = {
      {{{"id", 5}, {"explicit", true}}, "5"},
      {{{"id", 5}}, "store-2"},
      {{{"id", 5}, {"explicit", "true"}}, "store-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved.dump());
    ShellFixture fixture;
    ASSERT_TRUE(fixture.openSession());
    // The saved choice has its own key beside "bootstrap" in the same local store, and is written
    // before anything reads the summary.
    putCopy(fixture, "store_id", c.saved);
    Subscription observed = fixture.scope->listen(salesSummaryProvider, [](const Summary&) {});
    finishLoads(fixture);
    EXPECT_EQ(fixture.scope->read(posStoreIdProvider), c.chosen);
  }
  // A choice made here is kept for the next start.
  ShellFixture fixture;
  ASSERT_TRUE(fixture.openSession());
  fixture.scope->read(sales::posSessionProvider)->selectStore("store-7");
  // The choice shows at once, without a turn of the loop; only saving it takes time, which is why
  // the next check waits.
  EXPECT_EQ(fixture.scope->read(posStoreIdProvider), "store-7");
  // Each check is a complete read of the entry, repeated until the write has landed.
  ASSERT_TRUE(qv::test::pumpUntil([&] { return storedCopy(fixture, "store_id").has_value(); }, nullptr,
                                  test::kWaitGuardSeconds));
  // The saved form carries the boolean flag, the same form that wins over the default in the first
  // case above.
  EXPECT_EQ(storedCopy(fixture, "store_id"), Json::parse(R"({"id": "store-7", "explicit": true})"));
}

// A default that comes before the saved choice has been read waits for it, and loses to an
// explicit one; without an explicit one it is taken once the read is done.
TEST(SalesSummary, ADefaultBeforeTheSavedChoiceIsReadWaitsForIt) {
  for (const bool savedExplicit : {true, false}) {
    SCOPED_TRACE(savedExplicit);
    ShellFixture fixture;
    ASSERT_TRUE(fixture.openSession());
    putCopy(fixture, "store_id", savedExplicit ? Json{{"id", 5}, {"explicit", true}} : Json{{"id", 5}});
    auto pos = fixture.scope->read(sales::posSessionProvider);  // starts reading the saved choice
    // No loop turn lies between the start of the read and this call, so the default arrives while
    // the saved choice is still unknown.
    pos->setDefaultStore("store-2");
    EXPECT_EQ(fixture.scope->read(posStoreIdProvider), std::nullopt) << "the default waits for the read";
    finishLoads(fixture);
    // Waits for any store to be chosen and leaves the value to the check below, so a wrong choice
    // fails there with both values printed instead of as a timeout.
    ASSERT_TRUE(qv::test::pumpUntil([&] { return fixture.scope->read(posStoreIdProvider).has_value(); }, nullptr,
                                    test::kWaitGuardSeconds));
    EXPECT_EQ(fixture.scope->read(posStoreIdProvider), savedExplicit ? "5" : "store-2");
  }
}

// The account is new and nothing was put, so there is no copy to fall back to: the summary is
// hidden as after a 404, and no default store is available to choose.
TEST(SalesSummary, OfflineWithoutACopyIsHidden) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.openSession());
  fixture.server.script(serverUnreachable());
  Subscription observed = fixture.scope->listen(salesSummaryProvider, [](const Summary&) {});
  finishLoads(fixture);
  EXPECT_EQ(fixture.scope->read(salesSummaryProvider), std::nullopt);
  EXPECT_EQ(fixture.scope->read(posStoreIdProvider), std::nullopt);
}

TEST(CallCenterBootstrap, FillsTheStateFromTheAnswer) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.openSession());
  // The returned controller is not needed; reading the holder is enough to build it. The result is
  // then watched through the state holder.
  fixture.scope->read(calls::callCenterControllerProvider);  // its build loads the bootstrap
  ASSERT_TRUE(qv::test::pumpUntil([&] { return fixture.scope->read(callCenterProvider).loaded; }, nullptr,
                                  test::kWaitGuardSeconds));
  const CallCenterState state = fixture.scope->read(callCenterProvider);
  EXPECT_TRUE(state.enabled);
  EXPECT_EQ(state.permissions, Json::parse(R"({"module": true, "call_out": true})"));
  EXPECT_EQ(state.agentStatus, "available");
  EXPECT_EQ(state.statsToday, Json::parse(R"({"calls": 12, "answered": 9})"));
  EXPECT_EQ(state.dispositions.size(), 2u);
  EXPECT_EQ(state.androidDevices, Json::parse(R"([{"id": "and-1", "name": "Điện thoại Android"}])"));
  EXPECT_EQ(state.error, std::nullopt);
  EXPECT_EQ(callsOf(fixture, "api-callcenter", "bootstrap"), 1);
  // Decoding the setting gives the answer back as a map, so its keys are the server's, such as
  // "agent_status", and not the names of the state's fields.
  const Summary kept = decodeKeptAccess(readSetting(fixture, "cache.access.callcenter"));
  ASSERT_TRUE(kept.has_value()) << "the answer is kept under the call centre's key";
  EXPECT_EQ(kept->value("agent_status", ""), "available");
}

TEST(CallCenterBootstrap, IsLoadedOnceWhenTheShellStarts) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.openSession());
  Subscription shell =
      fixture.scope->listen(calls::callCenterControllerProvider, [](const std::shared_ptr<calls::CallCenterController>&) {});
  // The first load has to be complete before the second listener comes, so that what follows is
  // tested against a loaded state and not one still loading.
  finishLoads(fixture);
  ASSERT_TRUE(fixture.scope->read(callCenterProvider).loaded);
  // Further readers of the start, and later builds, load nothing more.
  Subscription another =
      fixture.scope->listen(calls::callCenterControllerProvider, [](const std::shared_ptr<calls::CallCenterController>&) {});
  fixture.scope->read(calls::callCenterControllerProvider);
  // Gives a surplus call the time to reach the server; counting straight away could miss it.
  finishLoads(fixture);
  EXPECT_EQ(callsOf(fixture, "api-callcenter", "bootstrap"), 1);
  const CallCenterState state = fixture.scope->read(callCenterProvider);
  EXPECT_TRUE(state.enabled);
  EXPECT_TRUE(state.permissions.value("module", false));
  EXPECT_EQ(state.agentStatus, "available");
}

// Building the controller only schedules the load, so disposing the scope before the loop turns
// must cancel it. The fixture disposes the scope again when it closes, so a second dispose has to
// be harmless.
TEST(CallCenterBootstrap, AScopeDisposedBeforeTheLoadRanSendsNothing) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.openSession());
  fixture.scope->read(calls::callCenterControllerProvider);
  fixture.scope->dispose();
  // Still works after the dispose, because the worker and the database belong to the session and
  // not to the scope.
  finishLoads(fixture);
  EXPECT_EQ(callsOf(fixture, "api-callcenter", "bootstrap"), 0);
}

TEST(CallCenterBootstrap, ADeniedModuleOnlyMarksItLoaded) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.openSession());
  fixture.server.script(failWith("api-callcenter", "bootstrap", 403));
  CallCenterState before;
  before.error = "lỗi cũ";
  // The old error is set before the controller is built, so it is already in the state when the
  // refusal arrives.
  fixture.scope->set(callCenterProvider, before);
  fixture.scope->read(calls::callCenterControllerProvider);
  ASSERT_TRUE(qv::test::pumpUntil([&] { return fixture.scope->read(callCenterProvider).loaded; }, nullptr,
                                  test::kWaitGuardSeconds));
  // Nothing but the flag changes: not even the earlier error.
  CallCenterState expected = before;
  expected.loaded = true;
  EXPECT_EQ(fixture.scope->read(callCenterProvider), expected);
  EXPECT_EQ(readSetting(fixture, "cache.access.callcenter"), "");
}

// A bare root scope has no session in it. The reload has to return quietly and leave loaded false,
// unlike a refused call, which sets it.
TEST(CallCenterBootstrap, WithoutAnOpenAccountNothingLoadsAndNothingThrows) {
  Scope root;
  EXPECT_NO_THROW(reloadCallCenterBootstrap(root));
  const CallCenterState state = root.read(callCenterProvider);
  EXPECT_FALSE(state.loaded);
  EXPECT_EQ(state.error, std::nullopt);
}

TEST(CallCenterBootstrap, ReadsTheAnswersFieldsAndGivesMissingOrMistypedOnesTheirStartingValues) {
  struct Case {
    const char* name;
    const char* answer;
    std::function<void(CallCenterState&)> expect;  // changes from the starting state, loaded set
  };
  const std::vector<Case> cases = {
      {"mistyped fields", R"({"config": {"enabled": "yes"}, "permissions": [], "stats_today": {"calls": 1}})",
       [](CallCenterState& s) { s.statsToday = Json::parse(R"({"calls": 1})"); }},
      {"the flag sits in config", R"({"enabled": true, "config": {"enabled": true}})",
       [](CallCenterState& s) { s.enabled = true; }},
      {"a flag outside config is not read", R"({"enabled": true})", [](CallCenterState&) {}},
      {"the status in its text form", R"({"agent_status": 3})", [](CallCenterState& s) { s.agentStatus = "3"; }},
      {"a null status is the start", R"({"agent_status": null})", [](CallCenterState&) {}},
      {"only map entries of the lists",
       R"({"dispositions": [{"id": 1}, "x", 2], "phone_bridge": {"android_devices": [null, {"id": "a"}]}})",
       [](CallCenterState& s) {
         // The text "x" and the number 2 are dropped and the map stays, so three entries become
         // one; the null in the device list goes the same way.
         s.dispositions = Json::parse(R"([{"id": 1}])");
         s.androidDevices = Json::parse(R"([{"id": "a"}])");
       }},
      {"the old stats key is not read", R"({"stats": {"calls": 1}})", [](CallCenterState&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each field set here differs from its starting value, while expected is built from a fresh
    // state. With {"enabled": true} outside config, for example, enabled must go from true back to
    // false, the status must leave "busy" and the error must be cleared. A result that merely kept
    // old values would fail.
    CallCenterState before;
    before.agentStatus = "busy";
    before.enabled = true;
    before.error = "lỗi cũ";
    CallCenterState expected;
    expected.loaded = true;
    c.expect(expected);
    // Calls the conversion directly, without an account, server or loop, so only the mapping from
    // answer to state is tested.
    EXPECT_EQ(calls::stateWithBootstrap(before, Json::parse(c.answer)), expected);
  }
}

}  // namespace
}  // namespace qv::shell
