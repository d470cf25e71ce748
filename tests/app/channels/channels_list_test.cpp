// The channel list's reads and actions against the scripted server (answers from
// tests/server/fixtures/api-channel) over a real account and its database.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/channels/channels_actions.h"
#include "app/channels/channels_list.h"
#include "app/channels/channels_state.h"
#include "tests/app/channels/channels_test_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::channels {
namespace {

using test::channelRule;
using shell::test::callsOf;
using shell::test::failWith;
using shell::test::kWaitGuardSeconds;
using shell::test::ShellFixture;

// Scripts the server's answers where a test needs special ones, starts a provider or an action
// through the session's scope, pumps the main loop until a condition holds, and then compares the
// provider's state with the requests the server counted. Holds on the scripted answers stop a
// request half way, so the states between asking and answering can be looked at. The filter test
// works on the scope's providers and their holders without scripting anything. Waiting comes
// before reading a loaded value, because answers arrive only while the loop is pumped.
class ChannelListTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps gtest from running the test body, so no test reaches scope()
  // without an open session.
  void SetUp() override { ASSERT_TRUE(fixture_.openSession()); }
  Scope& scope() { return *fixture_.scope; }

  // Watches the list as a screen does, for as long as the test runs.
  void watchList() {
    // The callback is empty because the tests read the state themselves; what counts is that the
    // provider has a listener.
    watch_ = scope().listen(channelListProvider, [](const ChannelListLoad&) {});
    scope().read(channelListProvider);
  }
  ChannelListLoad list() { return scope().read(channelListProvider); }
  bool waitFor(const std::function<bool()>& condition) {
    // The result tells whether the condition came true within the guard time, so callers assert on
    // it.
    return qv::test::pumpUntil(condition, nullptr, kWaitGuardSeconds);
  }
  std::vector<Json> bodiesOf(const std::string& action) { return test::channelBodies(fixture_.server, action); }
  // Needs a loaded list, since it dereferences the value. An id that is not there gives a null
  // Json, which callers can tell apart with is_object().
  Json channelById(int id) {
    for (const Json& channel : channelsOf(*list().value)) {
      if (channel.value("id", 0) == id) return channel;
    }
    return nullptr;
  }
  // Leaves one "list" request counted, the base for the later checks: still 1 means nothing
  // reloaded, 2 means one reload.
  void waitForList() {
    watchList();
    ASSERT_TRUE(waitFor([&] { return list().value.has_value(); }));
  }

  ShellFixture fixture_;
  // Declared after fixture_ and so destroyed before it: the listening ends while the session's
  // scope still exists.
  Subscription watch_;
};

TEST_F(ChannelListTest, TheCachedListShowsAtOnceAndTheServersFollows) {
  // The cached channel has id 9 and the server's has id 1, so the list's content tells which
  // source it came from.
  const Json cached{{"channels", Json::array({{{"id", 9}, {"name", "Kênh cũ"}}})}};
  std::optional<bool> stored;
  // The write answers through a callback, so the test waits for it before the list is first read
  // and could miss the row.
  fixture_.database().apiCacheDao().put("channels.list", cached.dump(), [&](auto outcome) { stored = outcome.ok(); });
  ASSERT_TRUE(waitFor([&] { return stored.has_value(); }));
  // Only the first ask waits; the later ones find the same answer.
  const Json fresh{{"channels", Json::array({{{"id", 1}}})}};
  fixture_.server.script(Json::array({channelRule("list", fresh, {{"hold", "list"}, {"times", 1}}),
                                      channelRule("list", fresh)}));
  watchList();
  // The server's answer is still held here, so this value can only have come from the database.
  ASSERT_TRUE(waitFor([&] { return list().value == cached; })) << "the cached answer shows before the server's";
  ASSERT_TRUE(waitFor([&] { return callsOf(fixture_, "api-channel", "list") == 1; }));
  fixture_.server.control("POST", "/__control/release", {{"hold", "list"}});
  // The size alone would also fit the cached answer, which has one channel too; finding id 1 is
  // what proves the change. The value is tested first because the calls after it dereference it.
  ASSERT_TRUE(waitFor([&] { return list().value && channelsOf(*list().value).size() == 1 && channelById(1).is_object(); }));
  EXPECT_FALSE(list().error);

  // Another load (the refresh button) asks the server again at once. (The holder computing again
  // for the new answer may itself have asked once more meanwhile.)
  shell::test::finishLoads(fixture_);
  // Counted once the loads have settled, so the check asks for exactly one more request and not
  // for a fixed total.
  const int before = callsOf(fixture_, "api-channel", "list");
  reloadChannelList(scope());
  EXPECT_TRUE(waitFor([&] { return callsOf(fixture_, "api-channel", "list") == before + 1; }));
}

TEST_F(ChannelListTest, AFailedLoadWithoutAnAnswerIsTheErrorStateAndARetryLoadsAgain) {
  // Scripted before the first watch, with nothing put in the cache, so the load has no earlier
  // answer to fall back on.
  fixture_.server.script(failWith("api-channel", "list", 500));
  watchList();
  ASSERT_TRUE(waitFor([&] { return list().error.has_value(); }));
  EXPECT_FALSE(list().value);
  EXPECT_FALSE(list().error->empty());
  EXPECT_EQ(channelListBody(list(), {}), ChannelListBody::failed);
  EXPECT_EQ(channelListPanel(ChannelListBody::failed, list())->title, "Không tải được danh sách kênh");
  EXPECT_EQ(channelListPanel(ChannelListBody::failed, list())->text, *list().error);

  // Drops the scripted failure, and the fixture's own five channels answer the retry.
  fixture_.server.reset();
  reloadChannelList(scope());
  // Read before the loop is pumped again, so the reload has to leave the failed state within its
  // own call.
  EXPECT_EQ(channelListBody(list(), {}), ChannelListBody::loading) << "a retry shows that it loads";
  ASSERT_TRUE(waitFor([&] { return list().value.has_value(); }));
  EXPECT_EQ(channelListBody(list(), {}), ChannelListBody::channels);
  EXPECT_EQ(channelSummaryTiles(list().value)[0].value, "5");
  EXPECT_EQ(channelPlatformChips(list().value).front().count, 5);
}

TEST_F(ChannelListTest, TheFixtureListReadsAsTheScreenShowsIt) {
  waitForList();
  // The filters are status, platform and search words, in that order. Neither status nor platform
  // narrows anything here, so the words alone bring the list down to one channel.
  EXPECT_EQ(visibleChannels(*list().value, {"all", std::nullopt, "ban 0909"}).size(), 1u);
  const std::vector<ChannelPill> pills = channelStatusPills(channelById(102));
  EXPECT_EQ(pills[1], (ChannelPill{"Cần liên kết lại", ChannelColour{ChannelColour::Role::danger}}));
  EXPECT_TRUE(channelFlag(channelById(101), "can_refresh"));
}

// Holding both the toggle and the list splits one tap into three phases: sent, answered but not
// reloaded, and reloaded. The switch has to stay busy through the first two.
TEST_F(ChannelListTest, TheSwitchIsDisabledFromTheTapUntilTheReloadedListArrives) {
  waitForList();
  const Json channel = channelById(101);
  ASSERT_TRUE(channelFlag(channel, "is_active"));
  // A copy of the loaded answer in which only channel 101 changes, so a different switch state can
  // only come from the reload.
  Json flipped = *list().value;
  for (Json& item : flipped["channels"]) {
    if (item.value("id", 0) == 101) item["is_active"] = false;
  }
  fixture_.server.script(Json::array({channelRule("toggle", {{"ok", true}}, {{"hold", "toggle"}}),
                                      channelRule("list", flipped, {{"hold", "list"}})}));
  // Busy is judged with the list's revision as well as the toggles, which is how it can outlast
  // the toggle's own answer.
  auto busy = [&] { return channelSwitchBusy(scope().read(channelTogglesProvider), list().revision, channel); };
  std::vector<ChannelActionResult> results;
  toggleChannel(scope(), channel, [&](ChannelActionResult result) { results.push_back(result); });
  // Checked before any pumping: the tap itself has to lock the switch, or a quick second tap would
  // get through.
  EXPECT_TRUE(busy());
  // This second tap falls into the busy time and is dropped entirely: it sends no body and its
  // callback never adds a result.
  toggleChannel(scope(), channel, [&](ChannelActionResult result) { results.push_back(result); });
  ASSERT_TRUE(waitFor([&] { return bodiesOf("toggle").size() == 1; }));
  fixture_.server.control("POST", "/__control/release", {{"hold", "toggle"}});
  ASSERT_TRUE(waitFor([&] { return callsOf(fixture_, "api-channel", "list") == 2; }));
  EXPECT_TRUE(busy()) << "the toggle is answered, the reloaded list not yet";
  // The old state stays on show until the server's list says otherwise; the tap does not flip it
  // in advance.
  EXPECT_TRUE(channelFlag(channelById(101), "is_active"));
  fixture_.server.control("POST", "/__control/release", {{"hold", "list"}});
  ASSERT_TRUE(waitFor([&] { return !busy(); }));
  EXPECT_FALSE(channelFlag(channelById(101), "is_active")) << "the switch shows the reloaded state";
  EXPECT_EQ(bodiesOf("toggle"), (std::vector<Json>{{{"id", 101}}})) << "one tap, one toggle";
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].ok);
}

TEST_F(ChannelListTest, AFailedToggleFreesTheSwitchAndReloadsNothing) {
  waitForList();
  fixture_.server.script(failWith("api-channel", "toggle", 500));
  std::optional<ChannelActionResult> result;
  toggleChannel(scope(), channelById(103), [&](ChannelActionResult r) { result = r; });
  ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
  EXPECT_FALSE(result->ok);
  EXPECT_FALSE(result->text.empty());
  // No new list revision comes after a failure, so the failure itself has to free the switch.
  EXPECT_FALSE(channelSwitchBusy(scope().read(channelTogglesProvider), list().revision, channelById(103)));
  // Lets a reload, had one been started, reach the server before the count; otherwise 1 could
  // merely mean that it was read too early.
  shell::test::finishLoads(fixture_);
  EXPECT_EQ(callsOf(fixture_, "api-channel", "list"), 1);
}

TEST_F(ChannelListTest, DeleteClearsTheSelectionAndRefreshTellsTheServersMessage) {
  waitForList();
  // The selection holds the id as text, while the request body carries it as the number 102.
  scope().set(selectedChannelIdProvider, std::string("102"));
  std::optional<ChannelActionResult> deleted;
  deleteChannel(scope(), channelById(102), [&](ChannelActionResult r) { deleted = r; });
  ASSERT_TRUE(waitFor([&] { return deleted.has_value(); }));
  EXPECT_TRUE(deleted->ok);
  EXPECT_EQ(deleted->text, "Đã xoá kênh");
  EXPECT_EQ(scope().read(selectedChannelIdProvider), std::nullopt);
  EXPECT_EQ(bodiesOf("delete"), (std::vector<Json>{{{"id", 102}}}));
  EXPECT_TRUE(waitFor([&] { return callsOf(fixture_, "api-channel", "list") == 2; }));

  std::optional<ChannelActionResult> refreshed;
  refreshChannelToken(scope(), channelById(101), [&](ChannelActionResult r) { refreshed = r; });
  ASSERT_TRUE(waitFor([&] { return refreshed.has_value(); }));
  EXPECT_EQ(refreshed->text, "Đã làm mới token Zalo");
  EXPECT_EQ(bodiesOf("refresh"), (std::vector<Json>{{{"id", 101}}}));

  // A refused delete keeps the selection.
  scope().set(selectedChannelIdProvider, std::string("101"));
  fixture_.server.script(failWith("api-channel", "delete", 403));
  // Emptied so that the next wait sees the second delete's result and not the first one's.
  deleted.reset();
  deleteChannel(scope(), channelById(101), [&](ChannelActionResult r) { deleted = r; });
  ASSERT_TRUE(waitFor([&] { return deleted.has_value(); }));
  EXPECT_FALSE(deleted->ok);
  EXPECT_EQ(scope().read(selectedChannelIdProvider), "101");
}

TEST_F(ChannelListTest, PendingKeepsTheMapsOfItems) {
  // Kept in a local so that the provider has a listener until the test ends.
  auto watch = scope().listen(pendingChannelsProvider, [](const PendingChannelsLoad&) {});
  scope().read(pendingChannelsProvider);
  ASSERT_TRUE(waitFor([&] { return scope().read(pendingChannelsProvider).value.has_value(); }));
  const auto items = *scope().read(pendingChannelsProvider).value;
  // Fatal, because the next line indexes the second item.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].value("name", ""), "Trang Facebook Mới");
}

TEST_F(ChannelListTest, FiltersStartAfreshOnceNoViewHoldsThemWhileTheKeptHoldersStay) {
  // The watch holds the search, platform and status filters. The grid mode and the section are set
  // below too, but must not depend on it.
  auto first = std::make_unique<ChannelFiltersWatch>(scope());
  scope().set(channelSearchProvider, std::string("zalo"));
  scope().set(channelPlatformFilterProvider, std::optional<std::string>("zalo"));
  scope().set(channelStatusFilterProvider, std::string("ai"));
  scope().set(channelGridModeProvider, false);
  scope().set(channelsSectionProvider, std::string("ai"));
  // A view built again takes the filters over within the same turn.
  first.reset();
  auto second = std::make_unique<ChannelFiltersWatch>(scope());
  // Runs whatever the first watch's release left queued. The filters survive because the second
  // watch already holds them by then.
  qv::test::drainContext();
  EXPECT_EQ(scope().read(channelFiltersProvider), (ChannelFilters{"ai", "zalo", "zalo"}));
  second.reset();
  // Waited for and not read at once, as the filters may fall back to their defaults only in a
  // later turn of the loop.
  ASSERT_TRUE(waitFor([&] { return scope().read(channelFiltersProvider) == ChannelFilters{}; }));
  EXPECT_FALSE(scope().read(channelGridModeProvider));
  EXPECT_EQ(scope().read(channelsSectionProvider), "ai");
}

}  // namespace
}  // namespace qv::channels
