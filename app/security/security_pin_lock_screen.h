// The full-window PIN lock shown instead of the main shell while the current account is locked:
// clock and date, a card with the account, the keypad and its status line, and the ways out.
#pragma once

#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_app_state.h"
#include "app/core/core_enums.h"
#include "app/core/core_stored_session.h"
#include "app/security/security_pin_keypad.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_crossfade.h"
#include "engine/toolkit/toolkit_timer.h"

namespace qv::security {

struct PinLockActions {
  std::function<void()> unlocked;      // the right PIN was entered
  std::function<void()> forgot;        // sign out of this account, keeping its local data
  std::function<void()> otherAccount;  // close the session and show the login screen
};

// The scene behind the lock for a time slot, pale in every slot but the late night; none paints
// the page colour.
using PinLockBackdrop = std::function<Gtk::Widget*(core::LoginTimeSlot slot)>;

class PinLockScreen : public Gtk::Overlay {
 public:
  PinLockScreen(std::shared_ptr<core::AppState> appState, core::StoredSession session, PinLockActions actions,
                PinLockBackdrop backdrop = {});

  PinKeypad& keypad() { return *keypad_; }
  // What the line under the keypad says now ("" when nothing).
  const std::string& statusText() const { return status_; }
  bool busy() const { return busy_; }
  // Re-reads the clock and the wait; the 1-second timer calls it.
  void refresh();
  // The 1 s tick: shows the time and the wait, only while the screen is on screen.
  void tick();

 private:
  void submit(const std::string& pin);
  void askForgot();
  Gtk::Widget* buildCard();
  void applyTheme();

  std::shared_ptr<core::AppState> appState_;
  core::StoredSession session_;
  PinLockActions actions_;
  PinLockBackdrop backdrop_;
  std::optional<core::LoginTimeSlot> slot_;
  std::optional<ui::Brightness> brightness_;
  Gtk::Widget* backdropWidget_ = nullptr;
  bool scene_ = false;  // the backdrop is a scene, not the page colour
  std::optional<ui::Brightness> skyBrightness_;
  std::vector<Gtk::Widget*> onSky_;  // the boxes of text that lie on the backdrop

  PinKeypad* keypad_ = nullptr;
  Gtk::Label* clock_ = nullptr;
  Gtk::Label* date_ = nullptr;
  Gtk::Label* footer_ = nullptr;
  CrossFade* statusFade_ = nullptr;
  std::string status_;
  std::optional<std::string> message_;
  bool busy_ = false;
  bool error_ = false;
  Timer tick_;
  Subscription firstShown_;
  Timer errorOff_;
};

}  // namespace qv::security
