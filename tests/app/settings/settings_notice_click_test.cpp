// A click on a desktop notice, each case on a display of its own: with openbox managing a real
// main window whose window-manager plug-in is the real one, the mock daemon's click restores the
// minimised window and makes it the active one; and dunst, clicked through dunstctl, sends the
// click that puts the payload on the tap stream.
#include <gdk/gdkx.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings/settings_desktop_notifier.h"
#include "tests/app/settings/settings_notify_daemon.h"
#include "tests/support/display/test_display.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/ui/ui_engine_view.h"
#include "window_manager/window_manager_plugin.h"

namespace qv::settings {
namespace {

using test::NotifyBus;

constexpr int kGuardSeconds = 30;

// What a program printed on its standard output; empty when it could not run.
std::string outputOf(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  char* out = nullptr;
  if (!g_spawn_sync(nullptr, args.data(), nullptr,
                    static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr, nullptr, &out,
                    nullptr, nullptr, nullptr)) {
    return "";
  }
  std::string text = out;
  g_free(out);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The window an xprop line names ("... window id # 0x400007"); 0 for none.
unsigned long windowNamedBy(const std::string& line) {
  const auto mark = line.find("# ");
  return mark == std::string::npos ? 0 : std::stoul(line.substr(mark + 2), nullptr, 16);
}

unsigned long activeWindow() { return windowNamedBy(outputOf({"xprop", "-root", "_NET_ACTIVE_WINDOW"})); }

// "Normal" or "Iconic", as the window manager set WM_STATE.
std::string wmState(unsigned long window) {
  const std::string text = outputOf({"xprop", "-id", std::to_string(window), "WM_STATE"});
  const std::string mark = "window state: ";
  const auto at = text.find(mark);
  if (at == std::string::npos) return "";
  const auto end = text.find('\n', at);
  return text.substr(at + mark.size(), end == std::string::npos ? std::string::npos : end - at - mark.size());
}

// The user time on the window, or else on the user-time window GDK may keep beside it; "" for none.
std::string userTime(unsigned long window) {
  for (const unsigned long id :
       {window, windowNamedBy(outputOf({"xprop", "-id", std::to_string(window), "_NET_WM_USER_TIME_WINDOW"}))}) {
    if (id == 0) continue;
    const std::string text = outputOf({"xprop", "-id", std::to_string(id), "_NET_WM_USER_TIME"});
    const auto at = text.find("= ");
    if (at != std::string::npos) return text.substr(at + 2);
  }
  return "";
}

// Openbox with its default configuration on this test's display, ended with the test.
class Openbox {
 public:
  Openbox() {
    process_ = g_subprocess_new(
        static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_SILENCE), nullptr,
        "openbox", "--sm-disable", nullptr);
  }
  ~Openbox() {
    if (process_ == nullptr) return;
    g_subprocess_force_exit(process_);
    g_subprocess_wait(process_, nullptr, nullptr);
    g_object_unref(process_);
  }
  Openbox(const Openbox&) = delete;
  Openbox& operator=(const Openbox&) = delete;

  // True once the display's window manager announces itself as openbox.
  bool running() const {
    if (process_ == nullptr) return false;
    const unsigned long check = windowNamedBy(outputOf({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}));
    return check != 0 &&
           outputOf({"xprop", "-id", std::to_string(check), "_NET_WM_NAME"}).find("\"Openbox\"") != std::string::npos;
  }

 private:
  GSubprocess* process_ = nullptr;
};

bool onPath(const char* program) {
  char* found = g_find_program_in_path(program);
  g_free(found);
  return found != nullptr;
}

void showAndWait(DesktopNotifier& notifier, const Json& payload) {
  bool done = false;
  notifier.show("Cuộc gọi nhỡ", "Lan Anh", payload, true, [&] { done = true; });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return done; }, nullptr, kGuardSeconds));
}

TEST(NoticeClickTest, AClickOnACallNoticeRestoresTheMinimisedWindowMakesItActiveWithItsTokenAndDeliversThePayload) {
  NotifyBus bus;
  bus.startDaemon();
  qv::test::openDisplayOrExit();
  Openbox openbox;
  ASSERT_TRUE(qv::test::pollUntil([&] { return openbox.running(); }, nullptr, kGuardSeconds)) << "openbox did not start";

  qv::test::PluginHostView host;
  host.add("WindowManagerPlugin", qv_window_manager_plugin_register_with_registrar);
  GtkWidget* view = GTK_WIDGET(host.view());
  GtkWindow* window = GTK_WINDOW(gtk_widget_get_toplevel(view));
  gtk_window_set_title(window, "Quorvel");
  gtk_window_set_default_size(window, 640, 480);
  // The plug-in shows the window only after the view's first frame (here its failure label).
  gtk_widget_realize(view);
  ASSERT_TRUE(qv::test::pumpUntil([&] { return qv_view_has_drawn_first_frame(host.view()) != 0; }, nullptr,
                                  kGuardSeconds));
  gtk_widget_show(GTK_WIDGET(window));
  const unsigned long xid = gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(window)));
  ASSERT_TRUE(qv::test::pollUntil([&] { return wmState(xid) == "Normal"; }, nullptr, kGuardSeconds));
  gtk_window_iconify(window);
  ASSERT_TRUE(qv::test::pollUntil([&] { return wmState(xid) == "Iconic"; }, nullptr, kGuardSeconds));
  ASSERT_TRUE(qv::test::pollUntil([&] { return activeWindow() != xid; }, nullptr, kGuardSeconds));

  DesktopNotifier notifier;
  std::vector<Json> taps;
  Subscription listening = notifier.tapStream().listen([&](const Json& payload) { taps.push_back(payload); });
  const Json payload = {{"kind", "call"}, {"id", "c1"}};
  showAndWait(notifier, payload);
  ASSERT_EQ(bus.notifyCalls().size(), 1u);
  // The mock daemon's first notice is 1; the token is an X11 startup id with the click's time.
  bus.invokeAction(1, "default", "qv-notice-1_TIME4242");
  ASSERT_TRUE(qv::test::pumpUntil([&] { return !taps.empty(); }, nullptr, kGuardSeconds));
  EXPECT_EQ(taps, std::vector<Json>{payload});
  // Presented with the click's time, which is what a focus-stealing check compares.
  EXPECT_TRUE(qv::test::pollUntil([&] { return userTime(xid) == "4242"; }, nullptr, kGuardSeconds))
      << "the window's user time is " << userTime(xid);

  EXPECT_TRUE(qv::test::pollUntil([&] { return wmState(xid) == "Normal"; }, nullptr, kGuardSeconds))
      << "the window stayed " << wmState(xid);
  EXPECT_TRUE(qv::test::pollUntil([&] { return activeWindow() == xid; }, nullptr, kGuardSeconds))
      << "the active window is " << activeWindow() << ", not " << xid;
  qv::test::drainContext();
  EXPECT_FALSE(gdk_window_get_state(gtk_widget_get_window(GTK_WIDGET(window))) & GDK_WINDOW_STATE_ICONIFIED);
}

TEST(NoticeClickTest, DunstClickedThroughDunstctlDeliversThePayload) {
  if (!onPath("dunst") || !onPath("dunstctl")) {
    GTEST_SKIP() << "dunst or dunstctl is not installed (scripts/setup installs them)";
  }
  NotifyBus bus;
  qv::test::openDisplayOrExit();
  if (!bus.startDunst()) GTEST_SKIP() << "dunst ended before it owned the notification service on this display";

  DesktopNotifier notifier;
  std::vector<Json> taps;
  Subscription listening = notifier.tapStream().listen([&](const Json& payload) { taps.push_back(payload); });
  const Json payload = {{"kind", "call"}, {"id", "c1"}};
  showAndWait(notifier, payload);
  ASSERT_TRUE(qv::test::pollUntil([] { return outputOf({"dunstctl", "count", "displayed"}) == "1"; }, nullptr,
                                  kGuardSeconds))
      << "dunst shows no notice";
  // Dunst's default action of the notice on top: it sends ActionInvoked "default".
  outputOf({"dunstctl", "action", "0"});
  ASSERT_TRUE(qv::test::pumpUntil([&] { return !taps.empty(); }, nullptr, kGuardSeconds)) << "no click arrived";
  EXPECT_EQ(taps, std::vector<Json>{payload});
}

}  // namespace
}  // namespace qv::settings
