// The stepwise dialog that sets, changes or turns off the PIN of an account: the present PIN
// (when there is one), the length, the new PIN and its confirmation.
#pragma once

#include <gtkmm/label.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/core_app_state.h"
#include "app/core/core_stored_session.h"
#include "app/security/security_pin_keypad.h"
#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_timer.h"

namespace qv::security {

enum class PinSetupStep { current, length, create, confirm };

class PinSetupDialog : public ui::AnswerDialog<bool> {
 public:
  // done gets true when a PIN was set, changed or removed; false when closed otherwise.
  PinSetupDialog(Gtk::Window* parent, std::shared_ptr<core::AppState> appState, core::StoredSession session,
                 bool turnOff, std::function<void(bool)> done);

  PinSetupStep step() const { return step_; }
  int chosenLength() const { return length_; }
  const std::optional<std::string>& message() const { return message_; }
  int stepCount() const;
  int stepNumber() const;
  // The keypad of the step on show; none in the length step.
  PinKeypad* keypad() { return keypad_; }

  void chooseLength(int length);
  // "Tiếp tục" of the length step.
  void continueToCreate();

 private:
  void show(PinSetupStep step);
  void rebuild();
  void completed(const std::string& pin);
  void showError(const std::string& text);
  Gtk::Widget* buildLengthCards();

  std::shared_ptr<core::AppState> appState_;
  core::StoredSession session_;
  bool turnOff_;
  bool hadPin_;

  PinSetupStep step_ = PinSetupStep::length;
  int length_ = 6;
  std::string first_;
  std::optional<std::string> message_;

  Gtk::Label* title_ = nullptr;
  Gtk::Label* stepLabel_ = nullptr;
  Gtk::Label* explanation_ = nullptr;
  Gtk::Label* messageLabel_ = nullptr;
  Gtk::Box* content_ = nullptr;
  Gtk::Widget* progress_ = nullptr;
  PinKeypad* keypad_ = nullptr;
  ui::Animation progressValue_;
  Timer errorOff_;
};

// Shows the dialog over parent's window; done as for PinSetupDialog.
PinSetupDialog* showPinSetupDialog(Gtk::Widget& parent, std::shared_ptr<core::AppState> appState,
                                   const core::StoredSession& session, bool turnOff, std::function<void(bool)> done);

}  // namespace qv::security
