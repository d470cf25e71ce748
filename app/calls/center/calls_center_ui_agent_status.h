// The agent's status chip with its menu of three statuses, and the card of today's figures.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class Menu;
}

namespace qv::calls {

// The dot colour and translated label of an agent status ("available", "on_call" ...).
std::pair<ui::AppColor, std::string> callCenterStatusLabel(const std::string& status);

// The chip: the status's label and colour, and a drop-down glyph unless the agent is busy
// ("on_call", "ringing"), when it does not open. The menu opens 120 px left of the chip's left
// edge and 6 px below it, kept inside the window.
class AgentStatusMenu : public View {
 public:
  AgentStatusMenu();
  ~AgentStatusMenu() override;
  // The menu while it is open, else null.
  Gtk::Menu* menu() const;

 protected:
  Gtk::Widget* build() override;

 private:
  void openMenu(Gtk::Widget& chip);
  void choose(const std::string& status);

  std::unique_ptr<Gtk::Menu> menu_;
};

// "HÔM NAY" over four cells: calls, answered, missed and the average talk time.
class TodayStatsCard : public View {
 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::calls
