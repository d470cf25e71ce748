// The window manager plug-in against a real GTK window on the test display, read back through
// Xlib where the window manager would read it.
#include "tests/plugins/plugins_test_support.h"
#include "window_manager/window_manager_plugin.h"

// After GoogleTest: Xlib's macros (Bool, None) would otherwise rename its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#undef Bool

#include <algorithm>

namespace qv::plugins::test {
namespace {

// Drives the plug-in over its channel and looks for the effect in the plug-in's own answers and
// events, in GTK's state of the window and in what the X server holds. The fixture's helpers read
// size hints, states, name and geometry through Xlib. Many effects settle only on later turns of
// the main loop, so tests pump until the expected state shows instead of checking once. Tests that
// end with the window destroyed set window_ to null, so that no dangling pointer stays in the
// fixture.
constexpr char kChannel[] = "quorvel/window_manager";

class WindowManagerPluginTest : public PluginTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PluginTest::SetUp());
    registerPlugin("WindowManagerPlugin", qv_window_manager_plugin_register_with_registrar);
    // Comes before the test body, so that events set off by a test's first calls are already
    // listened for.
    listen(kChannel);
  }

  // Arguments left out are sent as null, which show, hide and focus accept.
  Answer wm(const std::string& method, const Json& args = nullptr) {
    return call(kChannel, method, args);
  }

  // This is GDK's own connection, so the Xlib reads below are handled after the requests GDK has
  // already issued on it.
  Display* xdisplay() const { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }
  ::Window xid() const { return gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(window_))); }

  // The minimum size in WM_NORMAL_HINTS, or {-1, -1} when the hint is absent.
  std::pair<int, int> normalHintsMinSize() const {
    // The X window exists only once the widget is realised, so this helper and the ones below must
    // not be called earlier.
    XSizeHints hints{};
    long supplied = 0;
    // Normal hints can be present without a minimum size, hence the flag check. {-1, -1} equals no
    // size a test sets, so a polling test simply goes on waiting.
    if (!XGetWMNormalHints(xdisplay(), xid(), &hints, &supplied) || !(hints.flags & PMinSize))
      return {-1, -1};
    return {hints.min_width, hints.min_height};
  }

  std::vector<std::string> netWmState() const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<std::string> names;
    Atom property = XInternAtom(xdisplay(), "_NET_WM_STATE", False);
    // The length is counted in 32-bit units, so up to 64 atoms are read. An absent property also
    // gives Success, but with a count of 0, and the list stays empty.
    if (XGetWindowProperty(xdisplay(), xid(), property, 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success && data != nullptr) {
      // Xlib hands over 32-bit items as an array of longs, 8 bytes each on 64-bit Linux. Atom is
      // an unsigned long and fits; a 32-bit type would read the wrong halves.
      auto* atoms = reinterpret_cast<Atom*>(data);
      for (unsigned long i = 0; i < count; ++i) {
        char* name = XGetAtomName(xdisplay(), atoms[i]);
        // Copied before the free, as the string from Xlib is the caller's to release.
        names.emplace_back(name);
        XFree(name);
      }
      XFree(data);
    }
    return names;
  }

  std::string netWmName() const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    // The 1024 counts 32-bit units, so names of up to 4096 bytes are read whole.
    if (XGetWindowProperty(xdisplay(), xid(), XInternAtom(xdisplay(), "_NET_WM_NAME", False), 0,
                           1024, False, XInternAtom(xdisplay(), "UTF8_STRING", False), &type,
                           &format, &count, &after, &data) == Success && data != nullptr) {
      // The text is stored as single bytes, so the count is its length in bytes and not in
      // characters.
      name.assign(reinterpret_cast<char*>(data), count);
      XFree(data);
    }
    return name;
  }

  // The window's position and size as the X server has them.
  GdkRectangle xGeometry() const {
    ::Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    // The position given here is relative to the parent window, which may be a frame. The next
    // call replaces it by mapping the window's own corner 0,0 to the root, which gives screen
    // coordinates.
    XGetGeometry(xdisplay(), xid(), &root, &x, &y, &width, &height, &border, &depth);
    XTranslateCoordinates(xdisplay(), xid(), root, 0, 0, &x, &y, &child);
    return GdkRectangle{x, y, static_cast<int>(width), static_cast<int>(height)};
  }
};

TEST_F(WindowManagerPluginTest, SizeSetOnAHiddenWindowIsTheSizeItOpensWithAtItsPosition) {
  gtk_window_move(window_, 40, 50);
  realizeUntilFirstFrame();
  ASSERT_TRUE(wm("setSize", {{"width", 800}, {"height", 600}, {"animate", false}}).ok());
  // The window is not mapped yet, so the answer has to reflect the size just asked for.
  EXPECT_EQ(wm("getSize").result, (Json{{"width", 800}, {"height", 600}}));
  EXPECT_FALSE(wm("isVisible").result.get<bool>());

  ASSERT_TRUE(wm("show", {{"inactive", false}}).ok());
  ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(window_)) != 0; }, nullptr, kWaitGuardSeconds));
  // Mapping and the final size can arrive on different turns, so the size is awaited by itself
  // before the position is read.
  ASSERT_TRUE(pumpUntil([&] { return xGeometry().width == 800 && xGeometry().height == 600; }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(xGeometry().x, 40);
  EXPECT_EQ(xGeometry().y, 50);

  // Resizing a shown window keeps it where it is.
  ASSERT_TRUE(wm("setSize", {{"width", 700}, {"height", 500}}).ok());
  ASSERT_TRUE(pumpUntil([&] { return xGeometry().width == 700 && xGeometry().height == 500; }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(xGeometry().x, 40);
  EXPECT_EQ(xGeometry().y, 50);
  EXPECT_EQ(wm("getSize").result, (Json{{"width", 700}, {"height", 500}}));
  EXPECT_FALSE(waitForEvent("resize").is_null());
}

TEST_F(WindowManagerPluginTest, MinimumSizeReachesTheNormalHints) {
  realizeUntilFirstFrame();
  ASSERT_TRUE(wm("setMinimumSize", {{"width", 420}, {"height", 560}}).ok());
  ASSERT_TRUE(wm("show").ok());
  // The hints reach the X server on a later turn. If the wait runs out, the message shows the last
  // pair read, or -1x-1 when there was no minimum.
  ASSERT_TRUE(pumpUntil([&] { return normalHintsMinSize() == std::make_pair(420, 560); }, nullptr, kWaitGuardSeconds))
      << normalHintsMinSize().first << "x" << normalHintsMinSize().second;

  // A change on a shown window reaches the hints too.
  ASSERT_TRUE(wm("setMinimumSize", {{"width", 500}, {"height", 600}}).ok());
  ASSERT_TRUE(pumpUntil([&] { return normalHintsMinSize() == std::make_pair(500, 600); }, nullptr, kWaitGuardSeconds))
      << normalHintsMinSize().first << "x" << normalHintsMinSize().second;
}

TEST_F(WindowManagerPluginTest, SizesOutOfRangeOrMissingAreRefused) {
  // In order: zero, a negative width, a missing height, a width given as text and a width beyond
  // the accepted range. Where a height is present it is a valid 600, so the width alone causes the
  // refusal.
  const Json cases[] = {
      {{"width", 0}, {"height", 600}},
      {{"width", -5}, {"height", 600}},
      {{"width", 800}},
      {{"width", "800"}, {"height", 600}},
      {{"width", 1e9}, {"height", 600}},
  };
  for (const Json& args : cases) {
    Answer answer = wm("setSize", args);
    EXPECT_EQ(answer.code, "bad_arguments") << args.dump() << " -> " << answer;
  }
  EXPECT_EQ(wm("setMinimumSize", {{"width", -1}, {"height", 10}}).code, "bad_arguments");
}

TEST_F(WindowManagerPluginTest, TitleReachesTheWindowManagerName) {
  realizeUntilFirstFrame();
  const std::string title = "Quorvel — thử tiêu đề";
  ASSERT_TRUE(wm("setTitle", {{"title", title}}).ok());
  EXPECT_STREQ(gtk_window_get_title(window_), title.c_str());
  // GTK's own title is right at once, while the X property may follow later. The comparison is by
  // bytes, so the dash and the accented letters must arrive as UTF-8.
  ASSERT_TRUE(pumpUntil([&] { return netWmName() == title; }, nullptr, kWaitGuardSeconds)) << netWmName();
  EXPECT_EQ(wm("setTitle", {{"title", 5}}).code, "bad_arguments");
}

// Parameter: whether the window is realised (as the host's is) before keep-above is asked.
class KeepAboveTest : public WindowManagerPluginTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KeepAboveTest, AskedBeforeMappingEndsUpInTheWindowState) {
  // With false, the request comes before the X window exists and has to be kept until there is
  // one; with true, it meets a window that exists but is not mapped.
  if (GetParam()) gtk_widget_realize(GTK_WIDGET(window_));
  ASSERT_TRUE(wm("setAlwaysOnTop", {{"isAlwaysOnTop", true}}).ok());
  EXPECT_TRUE(wm("isAlwaysOnTop").result.get<bool>());
  showAndWaitMapped();
  // The property can hold other states as well, so the atom is searched for and the list is not
  // compared as a whole.
  ASSERT_TRUE(pumpUntil([&] {
    auto states = netWmState();
    return std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE") != states.end();
  }, nullptr, kWaitGuardSeconds));
  EXPECT_TRUE(wm("isAlwaysOnTop").result.get<bool>());
  EXPECT_EQ(wm("setAlwaysOnTop", Json::object()).code, "bad_arguments");
}

// Gives two runs, one with false and one with true. The name Bool is usable here because the X
// macro was undefined after its headers.
INSTANTIATE_TEST_SUITE_P(Realised, KeepAboveTest, ::testing::Bool());

TEST_F(WindowManagerPluginTest, ShowBeforeTheFirstFrameMapsTheWindowOnlyAfterIt) {
  // Filled in by the map handler. It carries the view so that the handler can ask about the first
  // frame at that very moment; asked later, the answer would not tell which came first.
  struct Mapping {
    QvView* view;
    int count = 0;
    bool firstFrameDrawn = false;  // at the moment of mapping
  } mapping{view_};
  // The plus turns the lambda into a plain function pointer, which the G_CALLBACK cast needs.
  g_signal_connect(window_, "map", G_CALLBACK(+[](GtkWidget*, Mapping* m) {
                     ++m->count;
                     m->firstFrameDrawn = qv_view_has_drawn_first_frame(m->view);
                   }),
                   &mapping);

  Answer shown;
  // Sent without waiting, since the answer cannot come before the first frame and nothing has been
  // realised to draw one.
  callAsync(kChannel, "show", {{"inactive", false}}, &shown);
  Answer focused;
  callAsync(kChannel, "focus", nullptr, &focused);
  // Lets pending work run, so that the checks below show calls being held back and not merely
  // unprocessed.
  drainContext();
  EXPECT_FALSE(shown.arrived);
  EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(window_)));
  // A query is answered at once even while the show is waiting, and a remembered show does not
  // count as visible.
  EXPECT_FALSE(wm("isVisible").result.get<bool>());

  // The view draws its first frame once realised; the remembered show follows it.
  gtk_widget_realize(GTK_WIDGET(view_));
  ASSERT_TRUE(pumpUntil([&] { return shown.arrived && focused.arrived; }, nullptr, kWaitGuardSeconds));
  EXPECT_TRUE(shown.ok()) << shown;
  EXPECT_TRUE(focused.ok()) << focused;
  ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(window_)) != 0; }, nullptr, kWaitGuardSeconds));
  // Both show and focus were waiting, yet together they may map the window only once.
  EXPECT_EQ(mapping.count, 1);
  EXPECT_TRUE(mapping.firstFrameDrawn);
  EXPECT_TRUE(wm("isVisible").result.get<bool>());
  // The handler holds the address of a local variable, so it has to go before the test returns.
  g_signal_handlers_disconnect_by_data(window_, &mapping);
}

TEST_F(WindowManagerPluginTest, HideCancelsAShowStillWaitingForTheFirstFrame) {
  Answer shown;
  callAsync(kChannel, "show", nullptr, &shown);
  ASSERT_TRUE(wm("hide").ok());
  // The cancelled show still gets an answer. Only its arrival is checked, not whether it is a
  // success or an error.
  ASSERT_TRUE(pumpUntil([&] { return shown.arrived; }, nullptr, kWaitGuardSeconds));
  // The first frame is what a waiting show is held for, so drawing it now proves that nothing is
  // left to bring the window up.
  realizeUntilFirstFrame();
  drainContext();
  EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(window_)));
}

TEST_F(WindowManagerPluginTest, CallsWaitingForTheWindowFailWhenItIsDestroyed) {
  Answer shown, ready;
  callAsync(kChannel, "show", nullptr, &shown);
  callAsync(kChannel, "waitUntilReadyToShow", nullptr, &ready);
  drainContext();
  // Both calls must still be waiting here, or the destruction below would not be what answers
  // them.
  ASSERT_FALSE(shown.arrived || ready.arrived);
  gtk_widget_destroy(GTK_WIDGET(window_));
  window_ = nullptr;
  ASSERT_TRUE(pumpUntil([&] { return shown.arrived && ready.arrived; }, nullptr, kWaitGuardSeconds));
  // Each waiting caller gets an error with its own answer, so none is left hanging when the window
  // goes.
  EXPECT_EQ(shown.code, "window_gone") << shown;
  EXPECT_EQ(ready.code, "window_gone") << ready;
}

TEST_F(WindowManagerPluginTest, WaitUntilReadyToShowAnswersOnceTheWindowIsRealised) {
  Answer ready;
  callAsync(kChannel, "waitUntilReadyToShow", nullptr, &ready);
  drainContext();
  EXPECT_FALSE(ready.arrived);
  // Realising a child widget realises its parents first, so this covers the window too.
  gtk_widget_realize(GTK_WIDGET(view_));
  ASSERT_TRUE(pumpUntil([&] { return ready.arrived; }, nullptr, kWaitGuardSeconds));
  EXPECT_TRUE(ready.ok()) << ready;
  // Once realised it answers at once.
  EXPECT_TRUE(wm("waitUntilReadyToShow").ok());
  EXPECT_TRUE(wm("ensureInitialized").ok());
}

TEST_F(WindowManagerPluginTest, FocusAndBlurOfTheWindowAreEvents) {
  showAndWaitMapped();
  ASSERT_TRUE(wm("focus").ok());
  EXPECT_FALSE(waitForEvent("focus").is_null());
  // The event and GTK's active flag are awaited separately, so that isFocused is asked only once
  // the flag is set.
  ASSERT_TRUE(pumpUntil([&] { return gtk_window_is_active(window_) != 0; }, nullptr, kWaitGuardSeconds));
  EXPECT_TRUE(wm("isFocused").result.get<bool>());

  GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_show(other);
  ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_mapped(other) != 0; }, nullptr, kWaitGuardSeconds));
  // Presenting a second window of the same process takes the focus from the first, which is what
  // sets off the blur event.
  gtk_window_present(GTK_WINDOW(other));
  EXPECT_FALSE(waitForEvent("blur").is_null());
  ASSERT_TRUE(pumpUntil([&] { return gtk_window_is_active(window_) == 0; }, nullptr, kWaitGuardSeconds));
  EXPECT_FALSE(wm("isFocused").result.get<bool>());
  gtk_widget_destroy(other);
}

// Without a window manager the X server does not change the state of a mapped window, so these
// run on a realised window that is not mapped, where GDK records the state itself.
TEST_F(WindowManagerPluginTest, StateChangesAnswerTheirQueriesAndAnnounceThemselves) {
  // One change, the query that must reflect it and the event that must announce it.
  struct Step {
    const char* method;
    Json args;
    const char* query;
    bool expected;
    const char* event;
  };
  // The order matters, as the steps share one window: unmaximize needs the window that maximize
  // left, and restore the minimised one.
  const Step steps[] = {
      {"maximize", nullptr, "isMaximized", true, "maximize"},
      {"unmaximize", nullptr, "isMaximized", false, "unmaximize"},
      {"minimize", nullptr, "isMinimized", true, "minimize"},
      {"restore", nullptr, "isMinimized", false, "restore"},
      {"setFullScreen", {{"isFullScreen", true}}, "isFullScreen", true, "enter-full-screen"},
      {"setFullScreen", {{"isFullScreen", false}}, "isFullScreen", false, "leave-full-screen"},
  };
  gtk_widget_realize(GTK_WIDGET(window_));
  for (const Step& step : steps) {
    // Every step fails on the same source lines, so the event name is added to tell which step it
    // was.
    SCOPED_TRACE(step.event);
    ASSERT_TRUE(wm(step.method, step.args).ok());
    EXPECT_FALSE(waitForEvent(step.event).is_null());
    EXPECT_EQ(wm(step.query).result, step.expected);
  }
  EXPECT_FALSE(gtk_widget_get_mapped(GTK_WIDGET(window_)));
}

TEST_F(WindowManagerPluginTest, TitleBarStyleTurnsTheDecorationsOnAndOff) {
  struct Case {
    Json args;
    const char* code;  // "" for success
    bool decorated;
  };
  // The order matters here as well. The two refused cases expect decorations because the accepted
  // case before them turned them on, and a refused call must not change that.
  const Case cases[] = {
      {{{"style", "hidden"}, {"windowButtonVisibility", false}}, "", false},
      {{{"style", "normal"}, {"windowButtonVisibility", true}}, "", true},
      {{{"style", "fancy"}}, "bad_arguments", true},
      {{{"windowButtonVisibility", true}}, "bad_arguments", true},
  };
  for (const Case& c : cases) {
    Answer answer = wm("setTitleBarStyle", c.args);
    // Success is turned into an empty code, so that one comparison serves accepted and refused
    // cases.
    EXPECT_EQ(answer.ok() ? "" : answer.code, c.code) << c.args.dump() << " -> " << answer;
    EXPECT_EQ(gtk_window_get_decorated(window_) != 0, c.decorated) << c.args.dump();
  }
}

TEST_F(WindowManagerPluginTest, HideAndShowChangeVisibility) {
  showAndWaitMapped();
  EXPECT_TRUE(wm("isVisible").result.get<bool>());
  ASSERT_TRUE(wm("hide").ok());
  // Nothing is pumped between the answer and the check, so the change has to be complete when the
  // answer arrives.
  EXPECT_FALSE(wm("isVisible").result.get<bool>());
  EXPECT_FALSE(gtk_widget_get_mapped(GTK_WIDGET(window_)));
  ASSERT_TRUE(wm("show", {{"inactive", true}}).ok());
  EXPECT_TRUE(wm("isVisible").result.get<bool>());
}

TEST_F(WindowManagerPluginTest, DraggingNeedsAShownWindowAndAPointerPress) {
  // The window's visibility is judged first: while hidden the answer is not_visible, and only once
  // it is shown does the lack of a button press become the reason.
  EXPECT_EQ(wm("startDragging").code, "not_visible");
  showAndWaitMapped();
  EXPECT_EQ(wm("startDragging").code, "no_pointer_press");
}

// A close asked for the way the window manager asks it (the delete event) while the application holds closes.
TEST_F(WindowManagerPluginTest, AHeldCloseWaitsForTheApplicationsAnswerOrItsLimit) {
  showAndWaitMapped();
  GtkWidget* window = GTK_WIDGET(window_);
  // GObject sets this pointer to null when the window goes, so the local variable tells whether it
  // is still alive. A plain copy would be left dangling.
  g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
  ASSERT_TRUE(wm("setPreventClose", {{"prevent", true}}).ok());
  // GTK only queues the delete event here; nothing happens until the loop runs.
  gtk_window_close(window_);
  waitForEvent("close");
  // Gives a close that was not held the time to finish, so that the next check means something.
  drainContext();
  ASSERT_NE(window, nullptr) << "the close waits for the application";
  EXPECT_TRUE(gtk_widget_get_visible(window));
  // This is the application's answer to the held close, and the hold does not stop it. The window
  // must be gone by the time the call returns.
  ASSERT_TRUE(wm("destroy").ok());
  EXPECT_EQ(window, nullptr);
  window_ = nullptr;
}

TEST_F(WindowManagerPluginTest, AnUnansweredCloseEndsAtItsLimitAndAnUnheldOneAtOnce) {
  // Neither a negative limit nor a missing "prevent" is accepted.
  EXPECT_EQ(wm("setPreventClose", {{"prevent", true}, {"limitMs", -1}}).code, "bad_arguments");
  EXPECT_EQ(wm("setPreventClose", Json::object()).code, "bad_arguments");
  showAndWaitMapped();
  GtkWidget* window = GTK_WIDGET(window_);
  g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
  // Nothing in this test answers the close event, so the window can go only because the 50 ms
  // limit runs out.
  ASSERT_TRUE(wm("setPreventClose", {{"prevent", true}, {"limitMs", 50}}).ok());
  gtk_window_close(window_);
  waitForEvent("close");
  EXPECT_TRUE(pumpUntil([&] { return window == nullptr; }, nullptr, kWaitGuardSeconds)) << "a stuck answer cannot hold it";
  window_ = nullptr;
}

TEST_F(WindowManagerPluginTest, WithoutAHoldTheCloseIsTheWindowManagers) {
  showAndWaitMapped();
  GtkWidget* window = GTK_WIDGET(window_);
  g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
  ASSERT_TRUE(wm("setPreventClose", {{"prevent", false}}).ok());
  gtk_window_close(window_);
  EXPECT_TRUE(pumpUntil([&] { return window == nullptr; }, nullptr, kWaitGuardSeconds));
  // Without a hold the application is not asked at all, so there must be no close event either.
  EXPECT_TRUE(eventsNamed("close").empty());
  window_ = nullptr;
}

TEST_F(WindowManagerPluginTest, AViewOutsideAnyWindowAnswersNoWindow) {
  QvProject* project = qv_project_new();
  QvView* loose = qv_view_new(project);
  // A new widget starts with a floating reference. Sinking it makes the test an owner, and the
  // unref at the end gives that up after the widget has been destroyed.
  g_object_ref_sink(loose);
  g_object_unref(project);
  QvPluginRegistrar* registrar =
      qv_plugin_registry_get_registrar_for_plugin(QV_PLUGIN_REGISTRY(loose), "WindowManagerPlugin");
  qv_window_manager_plugin_register_with_registrar(registrar);
  g_object_unref(registrar);

  // Being on the heap, the answer stays valid for a late reply even if the wait below fails and
  // returns from the test.
  auto* answer = new Answer;
  // Goes through the loose view's own messenger, with the arguments as JSON text, so that the
  // plug-in registered on this view is the one that answers.
  qv_messenger_invoke_method(qv_view_get_messenger(loose), kChannel, "getSize", "null",
                             [](const QvMethodResponse* response, gpointer data) {
                               auto* a = static_cast<Answer*>(data);
                               a->arrived = true;
                               a->kind = response->kind;
                               a->code = response->error_code;
                             },
                             answer);
  ASSERT_TRUE(pumpUntil([&] { return answer->arrived; }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(answer->code, "no_window");
  delete answer;
  gtk_widget_destroy(GTK_WIDGET(loose));
  g_object_unref(loose);
}

}  // namespace
}  // namespace qv::plugins::test
