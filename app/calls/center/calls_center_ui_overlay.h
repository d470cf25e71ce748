// The call centre's floating layer over every section: the card of the current call (its panel
// chosen by the call), the card between automatic calls, or nothing; a change of card slides in
// from 15 % of its height below while it fades in (220 ms), the old one leaving the same way.
#pragma once

#include <gtkmm/grid.h>

#include <functional>
#include <memory>
#include <string>

#include "app/calls/center/calls_center_state.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::calls {

class CallCenterController;
class PhoneBridgeCallPanel;
class TrunkCallPanel;
class WrapUpPanel;

// What the overlay shows: the call id, "-" and whether it is in its wrap-up; "next" between
// automatic calls; "none".
extern const Holder<std::string> callCenterOverlayKeyProvider;
std::string overlayKeyOf(const CallCenterCall& call);

// Keyed children that change with a slide and a fade.
class SlideFadeSwitch : public Gtk::Grid {
 public:
  static constexpr int kDurationMs = 220;
  SlideFadeSwitch();
  // Shows the child under key (made by factory); the same key again does nothing.
  void show(const std::string& key, const std::function<Gtk::Widget*()>& factory);
  const std::string& current() const { return key_; }
  // One child, at rest.
  bool settled();

 private:
  std::string key_;
  Gtk::Widget* shown_ = nullptr;
};

// The current call's card: 340 px, its panel rebuilt with every new value of the call.
class ActiveCallCard : public View {
 public:
  // key: the overlay's key of the call it was made for.
  ActiveCallCard(std::shared_ptr<CallCenterController> controller, std::string key);

 protected:
  Gtk::Widget* build() override;

 private:
  std::shared_ptr<CallCenterController> controller_;
  std::string key_;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL};
  TrunkCallPanel* trunk_ = nullptr;
  PhoneBridgeCallPanel* bridge_ = nullptr;
  WrapUpPanel* wrapUp_ = nullptr;
};

// The card between automatic calls, following the dialer's countdown.
class NextAutoCallView : public View {
 protected:
  Gtk::Widget* build() override;
};

class CallCenterOverlay : public View {
 public:
  CallCenterOverlay();

 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::calls
