// The saved accounts of this machine on the login screen: a chip with their faces in the top
// corner and, under it, a menu to choose one or to remove one from this machine.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/popover.h>

#include <functional>
#include <string>
#include <vector>

#include "app/core/core_app_state.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::signin {

// "{length} tài khoản" for several saved accounts, else the one account's name or e-mail.
std::string savedAccountsLabel(const std::vector<core::StoredSession>& accounts);

class SavedAccountsChip : public Gtk::Box {
 public:
  struct Actions {
    std::function<void(const core::StoredSession&)> pick;
    std::function<void(const core::StoredSession&)> remove;
  };
  SavedAccountsChip(std::shared_ptr<core::AppState> state, Actions actions);

  // Rebuilds the chip from the saved list, its face rings in the page's brightness.
  void refresh(ui::Brightness brightness);
  // While a sign-in runs the entries cannot be chosen (removing stays possible).
  void setBusy(bool busy);

  // The chip, or null without saved accounts; its menu, rebuilt each time it opens.
  Gtk::Widget* chip() const { return chip_; }
  Gtk::Popover* menu() const { return menu_; }

 private:
  void fillMenu();

  std::shared_ptr<core::AppState> state_;
  Actions actions_;
  bool busy_ = false;
  Gtk::Widget* chip_ = nullptr;
  Gtk::Popover* menu_ = nullptr;
};

}  // namespace qv::signin
