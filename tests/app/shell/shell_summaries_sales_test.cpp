// The sales summary with its own stored copy and the store choice, and the call-centre
// bootstrap, against the scripted server and the account's real database.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/shell/shell_call_center.h"
#include "app/shell/shell_module_access.h"
#include "app/shell/shell_sales_store.h"
#include "app/shell/shell_summaries.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::shell {
namespace {

using test::callsOf;
using test::failWith;
using test::finishLoads;
using test::readSetting;
using test::serverUnreachable;
using test::ShellFixture;
using test::summaryOf;
using test::writeSetting;



std::optional<Json> storedCopy(ShellFixture& fixture, const std::string& key) {
  std::optional<std::optional<Json>> got;
  fixture.scope->read(salesLocalStoreProvider)->get(key, [&](std::optional<Json> value) { got = std::move(value); });
  EXPECT_TRUE(qv::test::pumpUntil([&] { return got.has_value(); }, nullptr, test::kWaitGuardSeconds));
  return got.value_or(std::nullopt);
}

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
  writeSetting(fixture, "sales_cache.broken", "{hỏng");
  EXPECT_EQ(storedCopy(fixture, "broken"), std::nullopt);
}

TEST(SalesSummary, DefaultStoreIdIsReadAsText) {
  EXPECT_EQ(defaultStoreIdOf(Json::parse(R"({"default_store_id": "s-1"})")), "s-1");
  EXPECT_EQ(defaultStoreIdOf(Json::parse(R"({"default_store_id": 42})")), "42");
  EXPECT_EQ(defaultStoreIdOf(Json::parse(R"({"default_store_id": null})")), "");
  EXPECT_EQ(defaultStoreIdOf(Json::parse(R"({})")), "");
}

TEST(SalesSummary, AnswersHidesOnlyOn404AndFallsBackToItsOwnCopy) {
  const Json fixtureAnswer = Json::parse(
      R"({"default_store_id": "store-2", "stores": [{"id": "store-1", "name": "Cửa hàng Quận 1"},)"
      R"( {"id": "store-2", "name": "Cửa hàng Thủ Đức"}]})");
  const Json copy = {{"default_store_id", "store-9"}, {"ten", "Bản lưu"}};
  struct Case {
    const char* name;
    Json rules;
    std::optional<std::string> chosenBefore;
    Summary expected;
    std::optional<std::string> chosenAfter;
    std::optional<Json> copyAfter;
  };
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
    ShellFixture fixture;
    ASSERT_TRUE(fixture.openSession());
    fixture.server.script(c.rules);
    putCopy(fixture, "bootstrap", copy);
    if (c.chosenBefore) fixture.scope->set(selectedStoreIdProvider, c.chosenBefore);
    Subscription observed = fixture.scope->listen(salesSummaryProvider, [](const Summary&) {});
    finishLoads(fixture);
    EXPECT_EQ(fixture.scope->read(salesSummaryProvider), c.expected);
    EXPECT_EQ(fixture.scope->read(selectedStoreIdProvider), c.chosenAfter);
    EXPECT_EQ(storedCopy(fixture, "bootstrap"), c.copyAfter);
  }
}

TEST(SalesSummary, OfflineWithoutACopyIsHidden) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.openSession());
  fixture.server.script(serverUnreachable());
  Subscription observed = fixture.scope->listen(salesSummaryProvider, [](const Summary&) {});
  finishLoads(fixture);
  EXPECT_EQ(fixture.scope->read(salesSummaryProvider), std::nullopt);
  EXPECT_EQ(fixture.scope->read(selectedStoreIdProvider), std::nullopt);
}

TEST(CallCenterBootstrap, FillsTheStateFromTheAnswer) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.openSession());
  loadCallCenterBootstrap(*fixture.scope);
  ASSERT_TRUE(qv::test::pumpUntil([&] { return fixture.scope->read(callCenterProvider).loaded; }, nullptr,
                                  test::kWaitGuardSeconds));
  const CallCenterState state = fixture.scope->read(callCenterProvider);
  EXPECT_TRUE(state.enabled);
  EXPECT_EQ(state.permissions, Json::parse(R"({"module": true, "call_out": true})"));
  EXPECT_EQ(state.agentStatus, "available");
  EXPECT_EQ(state.stats, Json::parse(R"({"calls": 12, "answered": 9})"));
  EXPECT_EQ(state.dispositions.size(), 2u);
  EXPECT_EQ(state.phoneDevices, Json::parse(R"([{"id": "ext-101", "name": "Máy bàn 101"}])"));
  EXPECT_EQ(state.error, "");
  EXPECT_EQ(callsOf(fixture, "api-callcenter", "bootstrap"), 1);
  const Summary kept = decodeKeptAccess(readSetting(fixture, "cache.access.callcenter"));
  ASSERT_TRUE(kept.has_value()) << "the answer is kept under the call centre's key";
  EXPECT_EQ(kept->value("agent_status", ""), "available");
}

TEST(CallCenterBootstrap, ADeniedModuleOnlyMarksItLoaded) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.openSession());
  fixture.server.script(failWith("api-callcenter", "bootstrap", 403));
  CallCenterState before;
  before.error = "lỗi cũ";
  fixture.scope->set(callCenterProvider, before);
  loadCallCenterBootstrap(*fixture.scope);
  ASSERT_TRUE(qv::test::pumpUntil([&] { return fixture.scope->read(callCenterProvider).loaded; }, nullptr,
                                  test::kWaitGuardSeconds));
  CallCenterState expected;
  expected.loaded = true;
  EXPECT_EQ(fixture.scope->read(callCenterProvider), expected);
  EXPECT_EQ(readSetting(fixture, "cache.access.callcenter"), "");
}

TEST(CallCenterBootstrap, WithoutAnOpenAccountSetsTheErrorAndDoesNotThrow) {
  Scope root;
  EXPECT_NO_THROW(loadCallCenterBootstrap(root));
  const CallCenterState state = root.read(callCenterProvider);
  EXPECT_FALSE(state.loaded);
  EXPECT_EQ(state.error, "sessionProvider phải được override");
}

TEST(CallCenterBootstrap, MissingOrMistypedFieldsTakeTheirStartingValues) {
  CallCenterState before;
  before.agentStatus = "busy";
  before.enabled = true;
  const CallCenterState after = withCallCenterBootstrap(
      before, Json::parse(R"({"enabled": "yes", "permissions": [], "stats": {"calls": 1}})"));
  CallCenterState expected;
  expected.loaded = true;
  expected.stats = Json::parse(R"({"calls": 1})");
  EXPECT_EQ(after, expected);
}

}  // namespace
}  // namespace qv::shell
