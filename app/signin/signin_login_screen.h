// The login screen: a greeting over a backdrop that follows the time of day, a card in which a
// person picks a server and signs in with a password or a QR code, the saved accounts of this
// machine in a corner menu, and a clock chip with the footer. Signing in itself is the
// SignInActions' work: the screen makes one call and shows its outcome.
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/overlay.h>
#include <gtkmm/popover.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/auth/auth_sign_in.h"
#include "app/core/core_app_state.h"
#include "app/signin/signin_greeting.h"
#include "app/signin/signin_height_fit.h"
#include "app/signin/signin_login_form.h"
#include "app/signin/signin_qr_panel.h"
#include "app/signin/signin_saved_accounts.h"
#include "app/signin/signin_server_picker.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_timer.h"

namespace qv::signin {

class FadeSlideIn;

// The fonts the login screen's first frame sets text in, each with text of the screen: what the
// start warms before the screen's first layout. On the interface thread.
std::vector<ui::FontSample> loginScreenFonts();

struct LoginScreenOptions {
  // Holds "branding/quorvel-icon.png" (the QR code's centre icon).
  std::string assetsDir;
  // Makes the backdrop of a scene (the animated wallpaper); without it the page colour shows.
  std::function<Gtk::Widget*(core::ChatWallpaper preset)> backdrop;
};

class LoginScreen : public Gtk::Overlay {
 public:
  LoginScreen(std::shared_ptr<core::AppState> state, std::shared_ptr<auth::SignInActions> actions,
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
  bool obscured() const { return form_->obscured(); }
  const LoginGreeting& greeting() const { return greeting_; }
  ui::Brightness brightness() const { return brightness_; }
  std::string clockLine() const;
  Gtk::Entry& loginEntry() { return form_->loginEntry(); }
  Gtk::Entry& passwordEntry() { return form_->passwordEntry(); }
  Gtk::Button& submitButton() { return form_->submitButton(); }
  QrLoginPanel* qrPanel() const { return qrPanel_; }
  ServerAddressDialog* serverDialog() const { return picker_->dialog(); }
  // The server picker's menu, its entries rebuilt each time it opens.
  Gtk::Popover* serverMenu() const { return picker_->menu(); }
  Gtk::Popover* accountsMenu() const { return accounts_->menu(); }
  // The accounts chip, or null without saved accounts.
  Gtk::Widget* accountsChip() const { return accounts_->chip(); }

 protected:
  void on_map() override;

 private:
  Gtk::Widget* buildCentre();
  Gtk::Widget* buildCard();
  Gtk::Widget* buildModeSwitch();
  Gtk::Widget* buildBottom();
  void applySpacing(double tightness);
  void refreshModeSwitch();
  void refreshBusy();
  void refreshMode();
  void applyGreeting(bool replay);
  void applyTheme();
  void refreshClock();
  void tick();
  void setError(std::optional<std::string> error);

  std::shared_ptr<core::AppState> state_;
  std::shared_ptr<auth::SignInActions> actions_;
  std::optional<std::string> message_;
  LoginScreenOptions options_;

  std::string server_;
  bool busy_ = false;
  bool qrMode_ = false;
  std::optional<std::string> error_;
  std::int64_t now_ = 0;
  LoginGreeting greeting_;
  ui::Brightness brightness_ = ui::Brightness::light;
  Timer clock_;

  Gtk::Box* backdropSlot_ = nullptr;
  bool sceneBehind_ = false;  // the page shows a scene, not the theme's page colour
  // Tells the scene where the greeting and the card stand, so its birds and sun keep clear.
  void keepSceneClear();
  FadeSlideIn* greetingIn_ = nullptr;
  Gtk::Label* greetingLabel_ = nullptr;
  std::vector<Gtk::Label*> onPageTexts_;
  Gtk::Box* modeSwitch_ = nullptr;
  ServerPicker* picker_ = nullptr;
  SavedAccountsChip* accounts_ = nullptr;
  PasswordForm* form_ = nullptr;
  Gtk::Box* qrSlot_ = nullptr;
  QrLoginPanel* qrPanel_ = nullptr;
  Gtk::Label* clockTime_ = nullptr;
  Gtk::Label* clockRest_ = nullptr;
  Gtk::Label* footer_ = nullptr;
  bool focusedOnce_ = false;
  // What a short window tightens.
  struct Spaced {
    Gtk::Widget* column = nullptr;
    Gtk::Widget* slogan = nullptr;
    Gtk::Widget* cardContent = nullptr;
    Gtk::Widget* modes = nullptr;
    Gtk::Widget* serverCaption = nullptr;
    Gtk::Widget* modeBody = nullptr;
    Gtk::Widget* safe = nullptr;
  } spaced_;
  std::unique_ptr<HeightFit> fit_;
  // Tells late answers that the screen has gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::signin
