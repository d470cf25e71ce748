// The call-centre section's number entry: the call mode, the typed number or name with whom it
// belongs to, up to four contact suggestions, the twelve keys, the call button and delete. The
// text is shared through dialPadNumberProvider both ways; 450 ms after the last change a number
// of nine digits or more opens its customer panel.
#pragma once

#include <gtkmm/entry.h>
#include <gtkmm/gesturelongpress.h>

#include <optional>
#include <string>

#include "engine/toolkit/toolkit_view.h"
#include "platform/clock/platform_clock.h"

namespace qv::calls {

class DialPad : public View {
 public:
  static constexpr std::int64_t kLookupPauseMs = 450;
  DialPad();
  ~DialPad() override;

  // Puts text into the input with the caret at its end, as typed.
  void setText(const std::string& text);
  void dial();
  const std::optional<std::string>& chosenName() const { return chosenName_; }

 protected:
  Gtk::Widget* build() override;
  void firstShown() override;

 private:
  void onTextChanged(const std::string& text);
  Gtk::Widget* buildSuggestions(const std::string& text);
  Gtk::Widget* buildKeys();
  Gtk::Widget* buildBottomRow(const std::string& text, bool inCall, const std::string& mode);

  Gtk::Entry* input_ = nullptr;
  bool following_ = false;  // the input takes the shared text: no write back, no lookup
  bool busy_ = false;
  std::optional<std::string> chosenName_;
  TimerId lookupTimer_ = 0;
  Glib::RefPtr<Gtk::GestureLongPress> longPress_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::calls
