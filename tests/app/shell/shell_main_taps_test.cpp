// Clicked desktop notifications: the desktop notifier's tap stream and where each payload leads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings/settings_desktop_notifier.h"
#include "app/shell/shell_holders.h"
#include "app/shell/shell_notification_taps.h"

namespace qv::shell {
namespace {

using core::NavSection;

TEST(NotificationTapsTest, EachPayloadOpensItsSectionAndLeavesThePanelsAsTheyWere) {
  // An open value of "before" means the conversation is left alone, while nullopt means it is
  // closed, as for a chat without an id. A numeric id becomes text, 42 to "42". The kind is
  // case-sensitive, and an unknown or missing kind, or a payload that is no object, leads to the
  // notifications.
  struct Case {
    const char* payload;
    NavSection section;
    std::optional<std::string> open;
  } cases[] = {
      {R"({"kind":"chat","id":"c7"})", NavSection::chats, "c7"},
      {R"({"kind":"chat","id":42})", NavSection::chats, "42"},
      {R"({"kind":"chat"})", NavSection::chats, std::nullopt},
      {R"({"kind":"call","id":"k1"})", NavSection::callcenter, "before"},
      {R"({"kind":"system","id":"n1"})", NavSection::notifications, "before"},
      {R"({"kind":"CHAT","id":"c7"})", NavSection::notifications, "before"},
      {R"({"id":"c7"})", NavSection::notifications, "before"},
      {R"([1,2])", NavSection::notifications, "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    // A new scope for each payload, so one case's section or conversation cannot make the next one
    // pass.
    Scope scope(shellAccountLocals());
    scope.set(currentSectionProvider, NavSection::tasks);
    scope.set(openConversationIdProvider, std::string("before"));
    scope.set(infoPanelOpenProvider, true);
    scope.set(chatPaneLayoutProvider, ChatPaneLayout{true, false});
    openSectionFromNotification(scope, Json::parse(c.payload));
    EXPECT_EQ(scope.read(currentSectionProvider), c.section);
    EXPECT_EQ(scope.read(openConversationIdProvider), c.open);
    EXPECT_TRUE(scope.read(infoPanelOpenProvider));
    EXPECT_EQ(scope.read(chatPaneLayoutProvider), (ChatPaneLayout{true, false}));
  }
}

TEST(NotificationTapsTest, TheStreamReachesEveryListenerUntilItUnsubscribes) {
  settings::NotificationTapStream& stream = settings::desktopNotifier().tapStream();
  // The stream outlives each test, so counts are compared with this starting value.
  const int before = stream.listenerCount();
  std::vector<std::string> first;
  std::vector<std::string> second;
  Subscription a = stream.listen([&](const Json& p) { first.push_back(p.value("id", "")); });
  {
    // Ends with the block, which unsubscribes it without a cancel; the other listener must still
    // get "2".
    Subscription b = stream.listen([&](const Json& p) { second.push_back(p.value("id", "")); });
    EXPECT_EQ(stream.listenerCount(), before + 2);
    stream.push(Json{{"kind", "chat"}, {"id", "1"}});
  }
  stream.push(Json{{"kind", "chat"}, {"id", "2"}});
  a.cancel();
  // Both are gone by now, so "3" must appear in neither list.
  stream.push(Json{{"kind", "chat"}, {"id", "3"}});
  EXPECT_EQ(first, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(second, (std::vector<std::string>{"1"}));
  EXPECT_EQ(stream.listenerCount(), before);
}

TEST(NotificationTapsTest, AListenerMayUnsubscribeAnotherWhileAPayloadIsDelivered) {
  settings::NotificationTapStream& stream = settings::desktopNotifier().tapStream();
  int later = 0;
  // Declared ahead of the first listener, whose callback captures it by reference and cancels it
  // in the middle of the delivery.
  Subscription second;
  Subscription first = stream.listen([&](const Json&) { second.cancel(); });
  second = stream.listen([&](const Json&) { ++later; });
  stream.push(Json{{"kind", "call"}});
  // The second listener was still subscribed when the push began, yet must be skipped: a stream
  // that went through a plain copy of its listeners would count 1.
  EXPECT_EQ(later, 0);
}

}  // namespace
}  // namespace qv::shell
