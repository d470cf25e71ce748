// The login form's server picker: the current server's address with a lock that tells HTTP
// from HTTPS, a menu of the recent servers (each removable) and "Thêm máy chủ khác…", which
// opens the server address dialog.
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/popover.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/core_app_state.h"

namespace qv::signin {

class ServerAddressDialog;

class ServerPicker : public Gtk::Button {
 public:
  struct Actions {
    std::function<void(const std::string& url)> select;
    std::function<void(const std::string& url)> remove;
  };
  ServerPicker(std::shared_ptr<core::AppState> state, Actions actions);
  // A dialog still open answers nobody.
  ~ServerPicker() override;

  // Shows url as the current server.
  void show(const std::string& url);
  // Asks for a new server address; a chosen one is selected.
  void addServer();

  // The menu, its entries rebuilt each time it opens; the dialog while it is open.
  Gtk::Popover* menu() const { return menu_; }
  ServerAddressDialog* dialog() const { return dialog_; }

 private:
  void fillMenu();

  std::shared_ptr<core::AppState> state_;
  Actions actions_;
  std::string server_;
  Gtk::Label* text_ = nullptr;
  Gtk::Label* lock_ = nullptr;
  Gtk::Popover* menu_ = nullptr;
  ServerAddressDialog* dialog_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::signin
