// Helpers for UI tests in real windows (run them under tests/support/with-desktop): pumping the
// main loop, finding widgets by accessible name, text or role, real pointer clicks and key
// presses, screenshots, and a fixture that owns a shown toplevel window.
#pragma once

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <atk/atk.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv::test {

// Initialises GTK and gtkmm once per process. Returns false when there is no display.
bool initGtk();

// Runs the main loop until nothing is pending, then lets every shown window finish a frame
// (layout and paint), and repeats until a round dispatches nothing. Gives up after maxMs.
void waitForIdle(int maxMs = 5000);
// Pumps the main loop until predicate() holds; false when timeoutMs passed first. The time-out
// is a guard against hangs, not a statement about speed.
bool waitUntil(const std::function<bool()>& predicate, int timeoutMs = 5000);
// Waits until the widget's frame clock has run one frame after this call (layout + paint).
bool waitForFrame(Gtk::Widget& widget, int timeoutMs = 5000);
// Waits until every tooltip window on screen has been drawn since this call, also one that shows
// meanwhile: a window the X server has mapped is black until its first paint, so a screenshot
// taken before it holds a black box where the tooltip stands.
bool waitForTooltipsDrawn(int timeoutMs = 5000);
// The desktop's file chooser dialog once it is on screen, or nullptr when none showed in time.
GtkWidget* waitForFileChooserDialog(int timeoutMs = 20000);

// Searches shown widgets (visible and not hidden by their container, e.g. recycled rows or a
// stack's other pages) depth first, from root or, when root is null, from every toplevel window.
Gtk::Widget* findByName(Gtk::Widget* root, const std::string& accessibleName);
std::vector<Gtk::Widget*> findAllByName(Gtk::Widget* root, const std::string& accessibleName);
// A Gtk::Label's text, a Gtk::Button's label or a Gtk::Entry's text equal to text.
Gtk::Widget* findByText(Gtk::Widget* root, const std::string& text);
std::vector<Gtk::Widget*> findAllByText(Gtk::Widget* root, const std::string& text);
Gtk::Widget* findByRole(Gtk::Widget* root, AtkRole role);
std::vector<Gtk::Widget*> findAllByRole(Gtk::Widget* root, AtkRole role);
std::string accessibleName(Gtk::Widget& widget);
AtkRole accessibleRole(Gtk::Widget& widget);
// The item named accessibleName of a menu on screen, or nullptr.
Gtk::Widget* findMenuItem(const std::string& accessibleName);
// The label's line spacing as a factor of its font size, 0 when it has none of its own.
double lineHeightOf(Gtk::Widget& label);

// Moves the pointer to the widget's centre and clicks the primary button through XTest, then
// waits for idle. A widget that is not on screen cannot be clicked; a Gtk::Button is then
// activated instead. Returns false when neither was possible.
bool click(Gtk::Widget& widget);
// Two quick clicks at its centre, which GTK takes as a double-click (XTest only).
bool doubleClick(Gtk::Widget& widget);
// Presses the primary button at (fromX, fromY) of the widget, moves the pointer in steps to
// (toX, toY), which may lie outside it, and releases it there, through XTest; then waits for
// idle. Returns false when the start is not on screen or XTest is missing.
bool dragPointer(Gtk::Widget& widget, int fromX, int fromY, int toX, int toY);
// Turns the mouse wheel over the widget's centre through XTest: notches > 0 scroll down, < 0 up.
// Returns false when the widget is not on screen or XTest is missing.
bool scrollWheel(Gtk::Widget& widget, int notches);
// The same over the point (x, y) of the widget, which must lie inside its window.
bool scrollWheelAt(Gtk::Widget& widget, int x, int y, int notches);
// Focuses the widget and types text key by key. A character with no key on the keyboard map is
// inserted at the cursor when the widget is editable. Returns false if a character was lost.
bool typeText(Gtk::Widget& widget, const std::string& text);
// Focuses the widget and presses (and releases) one key with modifiers.
bool pressKey(Gtk::Widget& widget, guint keyval, GdkModifierType modifiers = GdkModifierType(0));
// Moves the pointer to the widget's centre through XTest, then waits for idle. False when the
// widget is not on screen or XTest is missing.
bool movePointer(Gtk::Widget& widget);
// The same to the point (x, y) of the widget, which must lie inside its window.
bool movePointerTo(Gtk::Widget& widget, int x, int y);
// Clicks the secondary (right) button at the widget's centre through XTest, then waits for idle.
// False when the widget is not on screen or XTest is missing.
bool rightClick(Gtk::Widget& widget);

// Writes a PNG of the widget's area of its window (the whole window for a toplevel), creating
// the folder. Returns false if nothing could be read from the screen or written.
bool saveScreenshot(Gtk::Widget& widget, const std::string& path);
// The colour (red, green, blue) of the point (x, y) of the widget as it is on screen; -1s when
// the widget is not on screen.
std::array<int, 3> pixelAt(Gtk::Widget& widget, int x, int y);
// The text on the display's CLIPBOARD selection as another X client (xclip) reads it, the main
// loop running meanwhile so this process can serve it; none when it could not be read.
std::optional<std::string> clipboardOfTheDisplay();
// A new managed box that paints black behind its children, as the program's own view does behind
// everything it holds: what a screen leaves unpainted over it shows black.
Gtk::Box* makeBlackBackdrop();
// Where tests put screenshots: $QV_SCREENSHOT_DIR, else <build>/screenshots.
std::string screenshotDir();
std::string screenshotPath(const std::string& name);  // screenshotDir() + "/" + name + ".png"

// Tells when a widget has been finalized: its last reference is gone, so nothing keeps it or
// anything it watches alive. A screen that takes a widget out and drops it must free it.
class FinalizeProbe {
 public:
  explicit FinalizeProbe(Gtk::Widget& widget);
  ~FinalizeProbe();
  FinalizeProbe(const FinalizeProbe&) = delete;
  FinalizeProbe& operator=(const FinalizeProbe&) = delete;
  bool finalized() const { return object_ == nullptr; }

 private:
  static void gone(gpointer probe, GObject* object);
  GObject* object_;
};

// A test with a shown toplevel window of the given size, mapped and drawn before the test body
// runs, destroyed after it. GTK is initialised in the constructor, so fixtures may hold widgets.
// Test processes that share a display (ctest -j) take turns: each test holds a lock on the
// display from SetUp to TearDown, so no other test's window covers its own or takes the
// pointer and keyboard.
class UiTest : public ::testing::Test {
 protected:
  explicit UiTest(int width = 800, int height = 600);
  void SetUp() override;
  void TearDown() override;

  Gtk::Window& window() { return *window_; }
  // Puts child in the window, shows it all and waits for idle.
  void show(Gtk::Widget& child);
  // Saves a screenshot of the window as <screenshotDir>/<name>.png and returns the path.
  std::string screenshot(const std::string& name);

 private:
  int width_;
  int height_;
  int displayLock_ = -1;
  std::unique_ptr<Gtk::Window> window_;
};

}  // namespace qv::test
