// The desktop notifier against Debian's mock notification daemon on a private session bus: what
// each notice hands the daemon, our ids, the lock, a missing daemon, and what a click asks of the
// window-manager channel.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/core/core_window_manager.h"
#include "app/settings/settings_desktop_notifier.h"
#include "engine/toolkit/toolkit_channel.h"
#include "tests/app/settings/settings_notify_daemon.h"
#include "tests/support/loop/test_loop.h"

namespace qv::settings {
namespace {

using test::NotifyBus;
using test::NotifyCall;

// In seconds, the unit pumpUntil is given here.
constexpr int kGuardSeconds = 30;

// Turns the callback of show into a blocking call by running the main loop until it fires. It
// returns void because ASSERT_TRUE needs that; a timeout leaves only this helper, and the calling
// test goes on with a failure recorded.
void showAndWait(DesktopNotifier& notifier, const std::string& title, const std::string& body, const Json& payload,
                 bool sound) {
  bool done = false;
  notifier.show(title, body, payload, sound, [&] { done = true; });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return done; }, nullptr, kGuardSeconds));
}

TEST(DesktopNotifierTest, EachNoticeCarriesTheAppNameTheOpenActionAndTheSoundHintOnlyWhenSilent) {
  NotifyBus bus;
  bus.startDaemon();
  DesktopNotifier notifier;
  struct Case {
    bool sound;
    // Whether the suppress-sound hint is true or absent altogether: a silent notice sends true,
    // while one with sound sends no hint instead of false.
    std::optional<bool> suppressHint;
  } cases[] = {{false, true}, {true, std::nullopt}};
  for (const Case& c : cases) showAndWait(notifier, "Tiêu đề", "Nội dung", Json{{"kind", "system"}, {"id", "n1"}}, c.sound);
  const std::vector<NotifyCall> calls = bus.notifyCalls();
  // Fatal, because the loop uses the same index for cases and calls.
  ASSERT_EQ(calls.size(), 2u);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].appName, "Quorvel");
    EXPECT_EQ(calls[i].summary, "Tiêu đề");
    EXPECT_EQ(calls[i].body, "Nội dung");
    EXPECT_EQ(calls[i].actions, (std::vector<std::string>{"default", "Mở Quorvel"}));
    // In the notification protocol -1 leaves the display time to the daemon.
    EXPECT_EQ(calls[i].expireTimeout, -1);
    EXPECT_EQ(calls[i].suppressSound, cases[i].suppressHint);
  }
}

TEST(DesktopNotifierTest, OurIdsWrapAfter99999AndNeverReplaceAnotherProgramsNotice) {
  NotifyBus bus;
  bus.startDaemon();
  // The daemon numbers this notice 1, which is also the id our third notice will reach, so the two
  // would collide if our ids were sent to the daemon.
  ASSERT_EQ(bus.notifyAsOtherProgram("andere"), 1u);
  // Starts just under the limit: the three notices count 99,999, then wrap to 0, then 1.
  DesktopNotifier notifier(99'998);
  std::vector<std::uint32_t> ours;
  for (int i = 0; i < 3; ++i) {
    showAndWait(notifier, "t" + std::to_string(i), "", Json{{"kind", "system"}, {"id", i}}, true);
    ours.push_back(notifier.lastId());
  }
  EXPECT_EQ(ours, (std::vector<std::uint32_t>{99'999, 0, 1}));
  const std::vector<NotifyCall> calls = bus.notifyCalls();
  ASSERT_EQ(calls.size(), 4u);
  // Starts at 1 to skip the other program's call. A replaces id of 0 asks for a new notice;
  // sending our own 1 would have overwritten the other program's.
  for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_EQ(calls[i].replacesId, 0u) << calls[i].summary;
}

TEST(DesktopNotifierTest, WhileLockedANoticeShowsOnlyTheFallbackTitleOfItsKind) {
  NotifyBus bus;
  bus.startDaemon();
  DesktopNotifier notifier;
  // The title and body given are dropped while this is set, and the kind in the payload picks the
  // title: "chat" gives "Tin nhắn mới", "system" gives "Thông báo". The third notice shows that
  // unlocking brings the full text back.
  notifier.setLocked(true);
  showAndWait(notifier, "Lan", "Hẹn 9 giờ", Json{{"kind", "chat"}, {"id", "c1"}}, true);
  showAndWait(notifier, "Lương tháng 5", "Đã duyệt", Json{{"kind", "system"}, {"id", "n1"}}, true);
  notifier.setLocked(false);
  showAndWait(notifier, "Lan", "Hẹn 9 giờ", Json{{"kind", "chat"}, {"id", "c1"}}, true);
  const std::vector<NotifyCall> calls = bus.notifyCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].summary, "Tin nhắn mới");
  EXPECT_EQ(calls[0].body, "");
  EXPECT_EQ(calls[1].summary, "Thông báo");
  EXPECT_EQ(calls[1].body, "");
  EXPECT_EQ(calls[2].summary, "Lan");
  EXPECT_EQ(calls[2].body, "Hẹn 9 giờ");
}

TEST(DesktopNotifierTest, WithoutADaemonEveryShowCompletesQuietly) {
  NotifyBus bus;  // a bus, but nobody owns the notification service
  DesktopNotifier notifier;
  showAndWait(notifier, "a", "b", Json{{"kind", "system"}, {"id", "n1"}}, true);
  showAndWait(notifier, "a", "b", Json{{"kind", "system"}, {"id", "n2"}}, false);
  EXPECT_TRUE(notifier.initialised());
  // Ids are counted even though no daemon took the notices, since the bus itself could be reached.
  EXPECT_EQ(notifier.lastId(), 2u);
}

TEST(DesktopNotifierTest, WithoutASessionBusEveryShowCompletesAndNothingIsCounted) {
  // Points at a socket that doesn't exist, so connecting fails, which differs from a bus without a
  // daemon: setup never completes and the id stays 0. TRUE replaces an address already set.
  g_setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorvel-test-bus", TRUE);
  DesktopNotifier notifier;
  showAndWait(notifier, "a", "b", Json{{"kind", "system"}, {"id", "n1"}}, true);
  EXPECT_FALSE(notifier.initialised());
  EXPECT_EQ(notifier.lastId(), 0u);
}

TEST(DesktopNotifierTest, AClickOnAnotherProgramsNoticeOrAnotherActionDeliversNothing) {
  NotifyBus bus;
  bus.startDaemon();
  const std::uint32_t other = bus.notifyAsOtherProgram("andere");
  DesktopNotifier notifier;
  std::vector<Json> taps;
  Subscription listening = notifier.tapStream().listen([&](const Json& payload) { taps.push_back(payload); });
  showAndWait(notifier, "t", "", Json{{"kind", "system"}, {"id", "n1"}}, true);
  // The right action on a notice that isn't ours; the next line is the reverse, our own notice,
  // which the daemon numbered one higher, with an action we don't act on.
  bus.invokeAction(other, "default");
  bus.invokeAction(other + 1, "later");
  // A round trip to the daemon after the signals: they have been delivered by then.
  showAndWait(notifier, "t2", "", Json{{"kind", "system"}, {"id", "n2"}}, true);
  // Runs whatever is still queued, so a wrongly delivered tap would be in the list before it is
  // checked.
  qv::test::drainContext();
  EXPECT_TRUE(taps.empty());
}

// The window-manager channel: records each method asked and refuses the one named failing.
struct WindowSteps {
  // Empty matches no method name, so each step then succeeds.
  std::string failing;
  std::vector<std::string> asked;
  Json focusArgs;
};

void answerWindowStep(QvMethodCall* call, gpointer data) {
  auto* steps = static_cast<WindowSteps*>(data);
  const std::string method = qv_method_call_get_name(call);
  // Recorded before the answer, so a refused step is listed too.
  steps->asked.push_back(method);
  if (method == "focus") steps->focusArgs = Json::parse(qv_method_call_get_args(call), nullptr, false);
  if (method == steps->failing) {
    qv_method_call_respond_error(call, "refused", "the window manager refused", nullptr);
  } else {
    qv_method_call_respond_success(call, "null");
  }
}

TEST(DesktopNotifierTest, AClickRestoresShowsAndFocusesUntilAStepFailsThenDeliversThePayload) {
  NotifyBus bus;
  bus.startDaemon();
  WindowSteps steps;
  QvMessenger* messenger = qv_messenger_new();
  // The handler keeps the address of steps, so the cases below assign to the same object instead
  // of making a new one.
  qv_messenger_set_method_handler(messenger, core::window::kChannel, answerWindowStep, &steps, nullptr);
  setChannelMessenger(messenger);
  DesktopNotifier notifier;
  std::vector<Json> taps;
  Subscription listening = notifier.tapStream().listen([&](const Json& payload) { taps.push_back(payload); });
  const Json payload = {{"kind", "call"}, {"id", "c1"}};
  showAndWait(notifier, "Cuộc gọi nhỡ", "Lan Anh", payload, true);
  const struct Case {
    const char* failing;
    std::vector<std::string> asked;
  } cases[] = {
      {"", {"restore", "show", "focus"}},
      {"restore", {"restore"}},
      {"show", {"restore", "show"}},
      {"focus", {"restore", "show", "focus"}},
  };
  // A refusal ends the window steps but never the delivery: with "show" failing, focus isn't
  // asked, yet the payload still arrives.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    steps = WindowSteps{c.failing, {}, {}};
    taps.clear();
    bus.invokeAction(1, "default");  // the mock daemon's first notice is 1
    // The payload comes after the window steps, so once it is here the list of asked methods is
    // complete.
    ASSERT_TRUE(qv::test::pumpUntil([&] { return !taps.empty(); }, nullptr, kGuardSeconds));
    EXPECT_EQ(steps.asked, c.asked);
    // Compares the whole list, so a click that delivered its payload twice would fail.
    EXPECT_EQ(taps, std::vector<Json>{payload});
  }
  // The click's activation token, announced just before it, goes with the focus; the next click
  // without one carries none.
  steps = WindowSteps{"", {}, {}};
  taps.clear();
  bus.invokeAction(1, "default", "qv-notice-1_TIME4242");
  ASSERT_TRUE(qv::test::pumpUntil([&] { return !taps.empty(); }, nullptr, kGuardSeconds));
  EXPECT_EQ(steps.focusArgs, (Json{{"activationToken", "qv-notice-1_TIME4242"}}));
  taps.clear();
  bus.invokeAction(1, "default");
  ASSERT_TRUE(qv::test::pumpUntil([&] { return !taps.empty(); }, nullptr, kGuardSeconds));
  // An empty object shows that the token was used up by the click it came with and isn't kept for
  // later ones.
  EXPECT_EQ(steps.focusArgs, Json::object());
  // Detached before the release, so the channel never holds a freed messenger.
  setChannelMessenger(nullptr);
  g_object_unref(messenger);
}

}  // namespace
}  // namespace qv::settings
