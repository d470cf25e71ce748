// The list's notifier against the scripted server when answers come late: an answer for an older
// list is dropped, and what live notices and local changes did while a page was in flight stays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/session/session_holders.h"
#include "app/settings/settings_notification_list.h"
#include "tests/app/settings/settings_notification_test_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::settings {
namespace {

using shell::test::finishLoads;
using shell::test::ShellFixture;
using test::notice;
using test::rule;

std::vector<std::string> listedIds(Scope& scope) {
  std::vector<std::string> ids;
  for (const NotificationItem& item : scope.read(notificationListProvider).items) ids.push_back(item.id());
  return ids;
}

class NotificationListTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fixture.openSession()); }

  // The notifier puts its results into the fixture's scope, so the tests read the providers there.
  // Without a tab it asks for all notifications.
  std::shared_ptr<NotificationListNotifier> makeNotifier(std::optional<std::string> tab = std::nullopt) {
    return std::make_shared<NotificationListNotifier>(*fixture.scope, fixture.scope->read(session::apiClientProvider),
                                                      std::move(tab));
  }
  // Waits until every call made so far has been answered.
  void settle() { finishLoads(fixture); }

  ShellFixture fixture;
};

TEST_F(NotificationListTest, ASlowAnswerOfAnOlderRefreshDoesNotReplaceTheNewerList) {
  // The first rule serves a single request and holds its answer back; the second request falls
  // through to the next rule and is answered at once. The answers therefore arrive in the opposite
  // order to the requests.
  fixture.server.script(Json::array({rule("list", {{"notifications", {notice("old", false)}}, {"unread_count", 9}}, 1500, 1),
                                     rule("list", {{"notifications", {notice("new", false)}}, {"unread_count", 1}})}));
  auto notifier = makeNotifier();
  notifier->fetchNotificationPage(true);
  // The older request reaches the server (and its slow rule) first.
  ASSERT_TRUE(qv::test::pumpUntil([&] { return test::bodiesOf(fixture, "list").size() == 1; }, nullptr,
                                  shell::test::kWaitGuardSeconds));
  // A refresh is not refused because another is still in flight.
  notifier->fetchNotificationPage(true);
  settle();
  // Both requests went out, so it is the late answer that was dropped and not a call that was
  // skipped.
  ASSERT_EQ(test::bodiesOf(fixture, "list").size(), 2u);
  EXPECT_EQ(listedIds(*fixture.scope), (std::vector<std::string>{"new"}));
  // The dropped answer's count of 9 must not get through either, or the badge would disagree with
  // the list.
  EXPECT_EQ(fixture.scope->read(notificationUnreadCountProvider), 1);
  // Dropping the older answer must not leave the list marked as loading.
  EXPECT_FALSE(fixture.scope->read(notificationListProvider).loading);
}

TEST_F(NotificationListTest, ALiveNoticeAndAMarkAllMadeDuringARefreshSurviveItsAnswer) {
  // The late page already contains the notice that arrives live in the meantime, and has all three
  // items unread, as the server saw them before the mark-all.
  fixture.server.script(Json::array({rule("list",
                                          {{"notifications", {notice("live", false), notice("a", false), notice("b", false)}},
                                           {"unread_count", 3}, {"has_more", true}},
                                          800),
                                     rule("mark_all_read", {{"unread_count", 0}})}));
  auto notifier = makeNotifier();
  notifier->fetchNotificationPage(true);
  // Gets the refresh under way before the local changes below, so that they fall between the
  // request and its answer.
  qv::test::drainContext();
  insertLive(*fixture.scope, NotificationItem{notice("live", false)});
  notifier->markAllRead();
  settle();
  const NotificationList list = fixture.scope->read(notificationListProvider);
  EXPECT_EQ(listedIds(*fixture.scope), (std::vector<std::string>{"live", "a", "b"})) << "the page does not repeat it";
  // The page said unread for every item, "a" and "b" included, which were not yet listed when
  // everything was marked. The mark-all has to be applied to the arriving page as well.
  for (const NotificationItem& item : list.items) EXPECT_TRUE(item.isRead()) << item.id();
  EXPECT_TRUE(list.hasMore);
  EXPECT_EQ(list.page, 1);
}

TEST_F(NotificationListTest, TheParametersOfEachTabAndThePagesThatFollow) {
  // The tab is either absent, the word "unread", which sets the unread filter, or else taken as
  // the name of a group.
  struct Case {
    std::optional<std::string> tab;
    bool unreadOnly;
    const char* group;
  } cases[] = {{std::nullopt, false, nullptr}, {std::string("unread"), true, nullptr}, {std::string("Nhân sự"), false, "Nhân sự"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab.value_or("all"));
    // Each case counts its own requests from zero; those of the previous tab would break the
    // expected two.
    fixture.server.reset();
    // The first page is served once and announces more; the second has no "has_more", which counts
    // as the end.
    fixture.server.script(Json::array({rule("list", {{"notifications", {notice("p1", true)}}, {"has_more", true}}, 0, 1),
                                       rule("list", {{"notifications", {notice("p1", true)}}})}));
    auto notifier = makeNotifier(c.tab);
    // True starts again at page 1 and replaces what the previous case left in the shared scope.
    // Without the argument the next page is fetched and appended.
    notifier->fetchNotificationPage(true);
    settle();
    notifier->fetchNotificationPage();
    settle();
    notifier->fetchNotificationPage();  // the last page came: nothing is asked
    settle();
    const std::vector<Json> bodies = test::bodiesOf(fixture, "list");
    ASSERT_EQ(bodies.size(), 2u);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      EXPECT_EQ(bodies[i].value("page", 0), static_cast<int>(i) + 1);
      EXPECT_EQ(bodies[i].value("per_page", 0), 30);
      test::expectTabParameters(bodies[i], c.unreadOnly, c.group);
    }
    EXPECT_EQ(listedIds(*fixture.scope), (std::vector<std::string>{"p1", "p1"})) << "a repeated page item is appended";
    // The next case's notifier works on the same scope, so this one is retired first.
    notifier->dispose();
  }
}

TEST_F(NotificationListTest, AFailedChangePutsTheItemBackAndReportsIt) {
  fixture.server.script(Json::array({rule("list", {{"notifications", {notice("a", false), notice("b", true)}}, {"unread_count", 1}})}));
  auto notifier = makeNotifier();
  notifier->fetchNotificationPage(true);
  settle();
  // A copy taken before any change: it supplies the items to act on and is the state each failure
  // must return to.
  const NotificationList loaded = fixture.scope->read(notificationListProvider);
  // The rule names no action, so it fails all four changes alike.
  fixture.server.script(Json::array({{{"path", "/api/v1/app/api-notification"},
                                      {"status", 500},
                                      {"body", {{"status", "error"}, {"message", "Lỗi máy chủ"}}}}}));
  // Each step picks an item its change really alters: "a" is unread and can be marked read, "b" is
  // read and can be marked unread. Otherwise the check for an immediate change would fail. As
  // every step ends in the loaded state, none depends on the one before.
  struct Step {
    const char* name;
    std::function<void()> run;
  } steps[] = {
      {"delete", [&] { notifier->remove(loaded.items[0]); }},
      {"mark_read", [&] { notifier->markRead(loaded.items[0]); }},
      {"mark_unread", [&] { notifier->markUnread(loaded.items[1]); }},
      {"mark_all_read", [&] { notifier->markAllRead(); }},
  };
  int serial = fixture.scope->read(notificationActionFailureProvider).serial;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.run();
    // Checked before settle(), while the server's refusal has not been handled yet: the list
    // changes first and is put back afterwards.
    EXPECT_NE(fixture.scope->read(notificationListProvider).items, loaded.items) << "changed at once";
    settle();
    EXPECT_EQ(fixture.scope->read(notificationListProvider).items, loaded.items);
    const NotificationActionFailure failure = fixture.scope->read(notificationActionFailureProvider);
    // The serial grows by exactly one per failure, which lets a listener tell two failures with
    // the same text apart.
    EXPECT_EQ(failure.serial, ++serial);
    EXPECT_FALSE(failure.text.empty());
    EXPECT_EQ(fixture.scope->read(notificationUnreadCountProvider), 1);
  }
}

}  // namespace
}  // namespace qv::settings
