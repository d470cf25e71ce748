// One appointment of the list: a rounded card with a coloured strip for its group, the avatar,
// the name and its chips, the facts and note lines, the due column, and the buttons that call,
// open the customer's profile and mark the appointment handled.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/json/platform_json.h"

namespace qv {
class Scope;
}

namespace qv::calls {

// The green filled button of the call centre: glyph and label in white, at least minHeight high;
// insensitive without an action.
Gtk::Button* buildGreenCallButton(char32_t glyph, const std::string& label, std::function<void()> action,
                                  int minHeight = 40);

// Shows the customer panel of the number (its digits).
void openAppointmentProfile(Scope& scope, const std::string& digits);

class AppointmentRow : public Gtk::Box {
 public:
  // calling: the automatic dialer is calling this customer now; nowMillis: the moment the due
  // texts are told against; narrow: the buttons go under the texts, which keep the width.
  AppointmentRow(Scope& scope, Json item, bool calling, std::int64_t nowMillis, bool narrow = false);

  // "Gọi": the call with the row as its context; a refusal shows as an error notice.
  void call();
  // The "done" mark; its notice while the row is shown.
  void markDone();

 private:
  Scope* scope_;
  Json item_;
};

}  // namespace qv::calls
