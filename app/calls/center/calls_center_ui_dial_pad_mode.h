// The top and the hint line of the dial pad: how calls are placed (the trunk, this computer
// handing the call to the agent's phone, or a paired Android phone) with its caption, and whom
// the typed number belongs to.
#pragma once

#include <optional>
#include <string>

#include "engine/toolkit/toolkit_view.h"

namespace qv::calls {

// The three options side by side, the current one raised; a change of mode eases the look.
class CallModeSelector : public View {
 protected:
  Gtk::Widget* build() override;

 private:
  void choose(const std::string& value);
};

// number: the pad's trimmed text; chosenName: the contact picked from the suggestions.
class NumberLookupHint : public View {
 public:
  NumberLookupHint(std::string number, std::optional<std::string> chosenName);

 protected:
  Gtk::Widget* build() override;

 private:
  std::string number_;
  std::optional<std::string> chosenName_;
};

}  // namespace qv::calls
