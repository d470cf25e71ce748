// The tour's hands and eyes on the running client: its accessibility tree read over AT-SPI, real
// pointer and key events through XTest, the window's size set through X, and pictures of it.
#pragma once

#include "tests/tour/tour_checks.h"
#include "tests/tour/tour_drawing.h"
#include "tests/tour/tour_tree_reader.h"

#include <X11/Xlib.h>
#include <atspi/atspi.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv::tour {

struct Point {
  int x = 0;
  int y = 0;
};

class Screen {
 public:
  // Opens the X display and AT-SPI. Ends the program with a message when either is missing.
  Screen();
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Waits (up to timeoutMs) for the program with this process id to show a window, and keeps it.
  bool attach(int pid, int timeoutMs);

  // The shown elements of the client, depth first. Each reading replaces the one before; while
  // nothing is drawn and no input is sent, the last one serves again, and what was not drawn over
  // since is taken from it. A whole reading asks everything again.
  const std::vector<Node>& read(bool whole = false);
  // The latest reading, not read again unless the screen has settled since: then it is the
  // reading of the screen at rest. The finds below look in it.
  const std::vector<Node>& last();
  // Reads until pred holds for a reading; false after timeoutMs.
  bool waitFor(const std::function<bool(const std::vector<Node>&)>& pred, int timeoutMs);
  // Waits (at most timeoutMs) until the screen has settled: nothing was drawn for a moment. The
  // reading of the screen at rest is taken when something is looked for.
  void settle(int timeoutMs = 4000);

  // The first shown node with this role whose name equals name (any name when empty).
  const Node* find(AtspiRole role, const std::string& name);
  const Node* findNamed(const std::string& name);  // any role
  const Node* findNameStartingWith(const std::string& prefix);
  std::vector<const Node*> findAll(AtspiRole role);

  Rect windowRect();
  // Every other shown window on the display: the client's menus, popups, tooltips and dialogs,
  // also those the accessibility tree leaves out (a tooltip). Nothing else draws on the tour's
  // private display.
  std::vector<Rect> otherWindows();
  // The shown tooltip windows among them.
  std::vector<Rect> tooltips();
  void resize(int width, int height);

  void click(const Node& node, int button = 1);
  void clickAt(int x, int y, int button = 1);
  // The wheel turned steps notches (X buttons 4 up, 5 down) with the pointer at x, y.
  void wheelAt(int x, int y, bool up, int steps);
  // The pointer over node without a press, as a person hovers it.
  void pointAt(const Node& node);
  // The pointer off every window of the client, as a hand leaves the mouse before a screen is
  // looked at, with the keyboard focus kept where it was; waits (up to timeoutMs) for a tooltip
  // it had raised to go. pointBack puts both back as they were.
  struct Rest {
    Point pointer;
    Window focus = 0;
    int revert = 0;
    bool tooltipGone = true;
  };
  Rest pointAway(int timeoutMs);
  void pointBack(const Rest& rest);
  void key(const std::string& keysym, bool ctrl = false, bool shift = false, bool alt = false);
  void type(const std::string& ascii);

  // Writes the window's picture as a PNG; false with a log line when it cannot.
  bool capture(const std::string& path);

  // Where the tour's time went so far, for its own clock.
  struct Spent {
    double reading = 0;  // seconds waiting for the client's answers
    int readings = 0;
    long questions = 0;
    long kept = 0;       // elements taken over from the reading before
    double resting = 0;  // seconds waiting for the screen to come to rest
    int settles = 0;
    int restless = 0;    // settles that found the screen still drawing
    double capturing = 0;
  };
  Spent spent() const;

 private:
  void pointTo(Point at);
  std::vector<Window> clientWindows();  // shown, other than the main one
  void sync();
  bool savePicture(const std::string& path);

  Display* display_ = nullptr;
  Window window_ = 0;
  AtspiAccessible* app_ = nullptr;
  AtspiAccessible* frame_ = nullptr;
  std::string busAddress_;
  std::unique_ptr<TreeReader> reader_;
  DrawingWatch drawing_;
  std::vector<Node> nodes_;
  DrawingWatch::Clock::time_point readAt_;
  DrawingWatch::Clock::time_point wholeAt_;
  bool settledUnread_ = false;
  bool restless_ = false;  // the last settle found the screen still drawing
  Spent spent_;
};

}  // namespace qv::tour
