// The automatic dialer's two views: the card between automatic calls (a countdown ring around
// the seconds left and the next customer) and the strip above the appointments list. Each shows
// a given AutoDialState; a button without its action is drawn insensitive.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <memory>

#include "app/calls/center/calls_center_auto_dial.h"

namespace qv::calls {

struct AutoDialActions {
  std::function<void()> stop;
  std::function<void()> togglePause;
  std::function<void()> skip;
  std::function<void()> callNow;
};

class AutoDialRunner;

// The four actions bound to the runner (nothing once it is gone).
AutoDialActions autoDialActionsOf(const std::shared_ptr<AutoDialRunner>& runner);

// "Gọi " + name + " sau " + countdown + "s" (+ " (đã tạm dừng)"), or "Đang gọi {p}" while no
// countdown is set.
std::string autoDialStateLine(const AutoDialState& state);

class NextAutoCallCard : public Gtk::Box {
 public:
  NextAutoCallCard(const AutoDialState& state, const DialerSettings& settings, AutoDialActions actions = {});
  // The ring's fill, countdown / delay_sec (0 without a delay).
  static double ringValue(const AutoDialState& state, const DialerSettings& settings);
};

class AutoDialBanner : public Gtk::Box {
 public:
  explicit AutoDialBanner(const AutoDialState& state, AutoDialActions actions = {});
};

}  // namespace qv::calls
