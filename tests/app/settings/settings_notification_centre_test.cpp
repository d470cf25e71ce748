// The notification centre of a real account session against the scripted server, its desktop
// notices on the mock daemon of a private session bus, and the poll on a manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/server/server_worker_protocol.h"
#include "app/session/session_holders.h"
#include "app/settings/settings_desktop_notifier.h"
#include "app/settings/settings_notification_centre.h"
#include "app/settings/settings_notification_prefs_store.h"
#include "tests/app/settings/settings_notify_daemon.h"
#include "tests/app/settings/settings_server_rules.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::settings {
namespace {

using server::test::SharedManualClock;
constexpr auto rule = test::notificationRule;
using shell::test::finishLoads;
using shell::test::ShellFixture;

// The title ends in the id, so a desktop notice can be traced back to its item: "n7" gives "Tiêu
// đề n7". The type is nested, because the code inside it is what the preferences switch off.
Json notice(const char* id, const char* code, bool read = false) {
  return Json{{"id", id}, {"title", std::string("Tiêu đề ") + id}, {"content", "Nội dung"},
              {"is_read", read}, {"type", {{"code", code}, {"name", "Loại"}}}};
}

std::vector<std::string> listedIds(Scope& scope) {
  std::vector<std::string> ids;
  for (const NotificationItem& item : scope.read(notificationListProvider).items) ids.push_back(item.id());
  return ids;
}

// Titles in the order the daemon received them, which is why the tests compare whole vectors and
// not sets.
std::vector<std::string> shownTitles(test::NotifyBus& bus) {
  std::vector<std::string> titles;
  for (const test::NotifyCall& call : bus.notifyCalls()) titles.push_back(call.summary);
  return titles;
}

// The "per_page" of each "list" the server was asked, in order.
std::vector<int> listPages(ShellFixture& fixture) {
  std::vector<int> pages;
  for (const Json& request : fixture.server.requests()) {
    if (request.value("action", "") != "list") continue;
    // A "list" request without "per_page" is kept as -1, so it spoils the comparison instead of
    // vanishing from it.
    pages.push_back(request.value("body", Json::object()).value("per_page", -1));
  }
  return pages;
}

class NotificationCentreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fixture.openSession());
    bus.startDaemon();
  }

  // Starts the centre once the preferences are known (the server's copy has "leave" off).
  void startCentre() {
    (void)fixture.scope->read(notificationPrefsProvider);
    finishLoads(fixture);
    // The centre shares the fixture's notifier, and so its connection to the mock daemon; settle()
    // relies on this when it waits on that same notifier.
    centre = std::make_shared<NotificationCentre>(*fixture.scope, *fixture.session,
                                                  fixture.scope->read(session::apiClientProvider), notifier);
    centre->start();
    settle();
  }

  // Waits for the server's answers and the daemon's, then what they started.
  void settle() {
    // The order matters: the server's answers come first because they may raise desktop notices,
    // then the notifier must be ready, and only then does asking the daemon prove anything about
    // what was sent. A check for "no notice" made earlier could pass merely because the notice was
    // still on its way.
    finishLoads(fixture);
    bool done = false;
    notifier.ensureInitialised([&] { done = true; });
    ASSERT_TRUE(qv::test::pumpUntil([&] { return done; }, nullptr, 30));
    (void)bus.notifyCalls();  // a round trip: the notices sent so far have arrived
    qv::test::drainContext();
  }

  // Moves the manual clock, lets the main context run what has fallen due, then waits for the
  // requests this made. No real time has to pass for a poll.
  void advance(std::int64_t ms) {
    manual.advance(ms);
    qv::test::drainContext();
    settle();
  }

  // Members are destroyed in reverse order, so the fixture lets go of the centre first, while the
  // scope, session and notifier it was built on still exist. The clock is declared first and
  // therefore outlives them all.
  SharedManualClock manual;
  ScopedClock scoped{manual};
  test::NotifyBus bus;
  ShellFixture fixture;
  DesktopNotifier notifier;
  std::shared_ptr<NotificationCentre> centre;
};

TEST_F(NotificationCentreTest, TheStartMarksWhatIsThereAndALaterRiseNotifiesOnlyUnseenUnreadAllowedTypes) {
  // The default preferences with one key replaced, so the type "leave" is the one thing switched
  // off.
  Json prefs = NotificationPrefs{}.toJson();
  prefs["disabled_types"] = {"leave"};
  fixture.server.script(Json::array({rule("settings", {{"settings", prefs}}), rule("count", {{"unread_count", 5}}),
                                     rule("list", {{"notifications", {notice("n5", "task"), notice("n4", "task"),
                                                                      notice("n3", "task"), notice("n2", "task"),
                                                                      notice("n1", "task")}}})}));
  // The five unread notices found here are marked as seen without being listed or shown; that is
  // why n5 stays quiet when it comes back in the later answer.
  startCentre();
  EXPECT_EQ(fixture.scope->read(notificationUnreadCountProvider), 5);
  EXPECT_TRUE(shownTitles(bus).empty());
  EXPECT_TRUE(listedIds(*fixture.scope).empty());

  // The same count: nothing is fetched.
  advance(kNotificationPollMs);
  EXPECT_EQ(listPages(fixture), (std::vector<int>{30}));

  // The count rises from 5 to 7, so the next poll fetches. Of its items n8 is already read, n5 was
  // seen at the start and "junk" is no object, which leaves n7 and n6. Only n7 may reach the
  // desktop, since n6 is of the disabled type.
  fixture.server.script(Json::array({rule("settings", {{"settings", prefs}}), rule("count", {{"unread_count", 7}}),
                                     rule("list", {{"notifications", {notice("n8", "task_due", true), notice("n7", "task_due"),
                                                                      notice("n6", "leave"), notice("n5", "task"), "junk"}}})}));
  advance(kNotificationPollMs);
  EXPECT_EQ(listPages(fixture), (std::vector<int>{30, 10}));
  EXPECT_EQ(fixture.scope->read(notificationUnreadCountProvider), 7);
  // The answer has n7 before n6, but the list ends with n6 on top.
  EXPECT_EQ(listedIds(*fixture.scope), (std::vector<std::string>{"n6", "n7"}));  // the disabled type is listed
  EXPECT_EQ(shownTitles(bus), (std::vector<std::string>{"Tiêu đề n7"}));
  EXPECT_EQ(fixture.scope->read(taskRefreshProvider), 0) << "polled items are not live";

  // Live events: a seen id changes nothing; a disabled type counts without a notice; a task type
  // bumps the task screens too.
  struct Event {
    Json payload;
    int unreadAfter;
    int taskRefreshAfter;
    std::size_t noticesAfter;
  } events[] = {
      {notice("n6", "leave"), 7, 0, 1},
      {notice("n9", "leave"), 8, 0, 1},
      {notice("n10", "tasks.comment"), 9, 1, 2},
      {notice("n11", "approval"), 10, 1, 3},
  };
  // The events share one state, so the expected numbers add up from the poll's 7 unread, 0
  // refreshes and 1 notice, and the rows can't be reordered. The repeated n6 leaves all three
  // alone, n9 adds only to the count (8), n10 adds to all three (9, 1, 2), and n11 to the count
  // and the notices (10, 1, 3).
  for (const Event& e : events) {
    SCOPED_TRACE(e.payload.dump());
    centre->onSocketEvent(server::WorkerEvent::socketRelay("new_notification", e.payload));
    settle();
    EXPECT_EQ(fixture.scope->read(notificationUnreadCountProvider), e.unreadAfter);
    EXPECT_EQ(fixture.scope->read(taskRefreshProvider), e.taskRefreshAfter);
    EXPECT_EQ(bus.notifyCalls().size(), e.noticesAfter);
  }
}

TEST_F(NotificationCentreTest, SystemNoticesAndNoticesWithoutAnIdEachGetAnIdOfTheirOwn) {
  startCentre();
  // Two equal rounds, with the manual clock standing still between them: neither the content nor
  // the time tells the events of one kind apart, so an id made from these alone would drop the
  // second round as already seen.
  for (int i = 0; i < 2; ++i) {
    centre->onSocketEvent(server::WorkerEvent::socketRelay("system_notification",
                                                           Json{{"title", "Bảo trì"}, {"message", "22 giờ"}}));
    centre->onSocketEvent(server::WorkerEvent::socketRelay("new_notification", Json{{"title", "Không mã"}}));
  }
  settle();
  const std::vector<std::string> ids = listedIds(*fixture.scope);
  ASSERT_EQ(ids.size(), 4u) << "all four within one millisecond are kept";
  // rfind with position 0 looks only at the start of the id, so this is a prefix test.
  for (const std::string& id : ids) EXPECT_TRUE(id.rfind("sys-", 0) == 0 || id.rfind("local-", 0) == 0) << id;
  EXPECT_EQ(shownTitles(bus), (std::vector<std::string>{"Bảo trì", "Không mã", "Bảo trì", "Không mã"}));
  EXPECT_EQ(bus.notifyCalls().front().body, "22 giờ");
}

// Being open is not enough to silence a conversation: the window must have the focus and the chats
// section must be the one on screen.
TEST_F(NotificationCentreTest, AMessageInTheOpenConversationNotifiesOnlyWhenTheWindowIsNotFocused) {
  fixture.storeConversations({"c1"});
  startCentre();
  fixture.scope->set(chat::currentSectionProvider, core::NavSection::chats);
  fixture.scope->set(chat::openConversationIdProvider, std::string("c1"));
  // The two spaces in the content are deliberate; the notice's body is expected with one.
  const Json message = {{"message",
                         {{"id", "m1"}, {"conversation_id", "c1"}, {"sender_id", "2"}, {"content", "Chào  bạn"},
                          {"message_type", "text"}, {"sender", {{"id", "2"}, {"name", "Lan"}}}}}};
  struct Step {
    bool focused;
    core::NavSection section;
    // A running total over the steps. The first step is silent, the second notifies because the
    // window lost the focus, and the third because another section is shown although "c1" is still
    // the open conversation. The same message "m1" is used throughout, so a repeated message id
    // doesn't hold a notice back.
    std::size_t noticesAfter;
  } steps[] = {
      {true, core::NavSection::chats, 0},
      {false, core::NavSection::chats, 1},
      {true, core::NavSection::tasks, 2},
  };
  for (const Step& step : steps) {
    if (step.focused) centre->onWindowFocus(); else centre->onWindowBlur();
    fixture.scope->set(chat::currentSectionProvider, step.section);
    // The callback is awaited in the silent step too: it must run whether or not a notice is
    // shown, and only after it does an unchanged total mean anything.
    bool done = false;
    centre->notifyChatMessage(message, [&] { done = true; });
    ASSERT_TRUE(qv::test::pumpUntil([&] { return done; }, nullptr, 30));
    settle();
    EXPECT_EQ(bus.notifyCalls().size(), step.noticesAfter) << "focused " << step.focused;
  }
  const test::NotifyCall shown = bus.notifyCalls().back();
  EXPECT_EQ(shown.summary, "Lan");
  EXPECT_EQ(shown.body, "Chào bạn");
}

}  // namespace
}  // namespace qv::settings
