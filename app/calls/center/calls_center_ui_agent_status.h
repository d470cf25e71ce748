// The agent's status chip with its menu of three statuses, and the card of today's figures.
#pragma once

#include <string>
#include <utility>

#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::calls {

// The dot colour and translated label of an agent status ("available", "on_call" ...).
std::pair<ui::AppColor, std::string> callCenterStatusLabel(const std::string& status);

// The chip: the status's label and colour, and a drop-down glyph unless the agent is busy
// ("on_call", "ringing"), when it does not open.
class AgentStatusMenu : public View {
 protected:
  Gtk::Widget* build() override;

 private:
  void openMenu(Gtk::Widget& chip);
  void choose(const std::string& status);
};

// "HÔM NAY" over four cells: calls, answered, missed and the average talk time.
class TodayStatsCard : public View {
 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::calls
