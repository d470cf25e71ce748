// The login screen: a greeting over a backdrop that follows the time of day, a card in which a
// person picks a server and signs in with a password or a QR code, the saved accounts of this
// machine in a corner menu, and a clock chip with the footer.
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/popover.h>
#include <gtkmm/revealer.h>
#include <gtkmm/stack.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/auth/auth_service.h"
#include "app/core/core_app_state.h"
#include "app/signin/signin_greeting.h"
#include "app/signin/signin_qr_panel.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_timer.h"

namespace qv::signin {

class FadeSlideIn;
class ServerAddressDialog;

struct LoginScreenOptions {
  // Holds "branding/quorvel-icon.png" (the QR code's centre icon).
  std::string assetsDir;
  // Makes the backdrop of a scene (the animated wallpaper); without it the page colour shows.
  std::function<Gtk::Widget*(core::ChatWallpaper preset)> backdrop;
};

// "{length} tài khoản" for several saved accounts, else the one account's name or e-mail.
std::string savedAccountsLabel(const std::vector<core::StoredSession>& accounts);
// The account's name, or its e-mail when the name is empty.
std::string accountDisplayName(const core::StoredSession& account);

class LoginScreen : public Gtk::Overlay {
 public:
  // auth may be null: the screen then makes its own from the state's device id when first needed.
  LoginScreen(std::shared_ptr<core::AppState> state, std::shared_ptr<auth::AuthService> auth, SignInAction signIn,
              std::optional<std::string> message, LoginScreenOptions options = {});
  ~LoginScreen() override;

  // ---- The screen's actions
  void submit();
  void selectServer(const std::string& url);
  void removeServer(const std::string& url);
  void addServer();
  void pickAccount(const core::StoredSession& account);
  void removeAccount(const core::StoredSession& account);
  void setQrMode(bool qr);

  // ---- What it shows
  const std::string& server() const { return server_; }
  const std::optional<std::string>& error() const { return error_; }
  bool busy() const { return busy_; }
  bool qrMode() const { return qrMode_; }
  bool obscured() const { return obscured_; }
  const LoginGreeting& greeting() const { return greeting_; }
  ui::Brightness brightness() const { return brightness_; }
  std::string clockLine() const;
  Gtk::Entry& loginEntry() { return loginEntry_; }
  Gtk::Entry& passwordEntry() { return passwordEntry_; }
  Gtk::Button& submitButton() { return *submitButton_; }
  QrLoginPanel* qrPanel() const { return qrPanel_; }
  ServerAddressDialog* serverDialog() const { return serverDialog_; }
  // The server picker's menu, its entries rebuilt each time it opens.
  Gtk::Popover* serverMenu() const { return serverMenu_; }
  Gtk::Popover* accountsMenu() const { return accountsMenu_; }
  // The accounts chip, or null without saved accounts.
  Gtk::Widget* accountsChip() const { return accountsChip_; }

 protected:
  void on_map() override;

 private:
  Gtk::Widget* buildCentre();
  Gtk::Widget* buildCard();
  Gtk::Widget* buildModeSwitch();
  Gtk::Widget* buildPasswordFields();
  Gtk::Widget* buildBottom();
  void refreshModeSwitch();
  void refreshServerPicker();
  void refreshAccountsChip();
  void refreshError();
  void refreshBusy();
  void refreshMode();
  void fillServerMenu();
  void fillAccountsMenu();
  void applyGreeting(bool replay);
  void applyTheme();
  void refreshClock();
  void tick();
  void setError(std::optional<std::string> error);
  std::shared_ptr<auth::AuthService> authService();
  void finishSubmit(std::optional<std::string> failure);

  std::shared_ptr<core::AppState> state_;
  std::shared_ptr<auth::AuthService> auth_;
  SignInAction signIn_;
  std::optional<std::string> message_;
  LoginScreenOptions options_;

  std::string server_;
  bool obscured_ = true;
  bool busy_ = false;
  bool qrMode_ = false;
  std::optional<std::string> error_;
  std::int64_t now_ = 0;
  LoginGreeting greeting_;
  ui::Brightness brightness_ = ui::Brightness::light;
  Timer clock_;

  Gtk::Entry loginEntry_;
  Gtk::Entry passwordEntry_;
  Gtk::Box* backdropSlot_ = nullptr;
  FadeSlideIn* greetingIn_ = nullptr;
  Gtk::Label* greetingLabel_ = nullptr;
  std::vector<Gtk::Label*> onPageTexts_;
  Gtk::Box* modeSwitch_ = nullptr;
  Gtk::Button* serverButton_ = nullptr;
  Gtk::Label* serverText_ = nullptr;
  Gtk::Label* serverLock_ = nullptr;
  Gtk::Popover* serverMenu_ = nullptr;
  Gtk::Box* accountsSlot_ = nullptr;
  Gtk::Widget* accountsChip_ = nullptr;
  Gtk::Popover* accountsMenu_ = nullptr;
  Gtk::Box* passwordBox_ = nullptr;
  Gtk::Box* qrSlot_ = nullptr;
  QrLoginPanel* qrPanel_ = nullptr;
  Gtk::Revealer* errorRevealer_ = nullptr;
  Gtk::Button* submitButton_ = nullptr;
  Gtk::Stack* submitFace_ = nullptr;
  Gtk::Button* visibilityButton_ = nullptr;
  Gtk::Label* visibilityIcon_ = nullptr;
  Gtk::Label* clockTime_ = nullptr;
  Gtk::Label* clockRest_ = nullptr;
  Gtk::Label* footer_ = nullptr;
  ServerAddressDialog* serverDialog_ = nullptr;
  bool focusedOnce_ = false;
  // Tells late answers that the screen has gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::signin
