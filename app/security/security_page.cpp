#include "app/security/security_page.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/auth/auth_service.h"
#include "app/security/security_logout_dialog.h"
#include "app/security/security_pin_setup_dialog.h"
#include "app/ui_kit/ui_kit_settings_blocks.h"
#include "app/ui_kit/ui_kit_settings_row.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::security {
namespace {

using ui::translateText;

Gtk::Widget* row(const std::string& title, const std::string& subtitle, std::vector<Gtk::Widget*> buttons,
                 Gtk::Widget* detail = nullptr, std::optional<char32_t> glyph = std::nullopt,
                 std::optional<std::string> anchor = std::nullopt) {
  Gtk::Box* trailing = nullptr;
  if (!buttons.empty()) {
    trailing = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    for (Gtk::Widget* button : buttons) trailing->pack_start(*button, false, false);
  }
  return Gtk::make_managed<ui::SettingsTile>(
      ui::SettingsTileFields{title, subtitle, detail, trailing, glyph, std::move(anchor)});
}

Gtk::Widget* button(const std::string& label, std::function<void()> onPressed, bool destructive = false,
                    std::optional<char32_t> glyph = std::nullopt) {
  return Gtk::make_managed<ui::SettingsButton>(label, std::move(onPressed), destructive, glyph);
}

}  // namespace

SecurityPage::SecurityPage(std::shared_ptr<core::AppState> appState, core::StoredSession session,
                           core::AccountPaths paths, SecurityPageActions actions)
    : appState_(std::move(appState)),
      session_(std::move(session)),
      paths_(std::move(paths)),
      actions_(std::move(actions)) {
  ui::compactButtonTheme(*this);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  content_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  content_->set_margin_start(28);
  content_->set_margin_end(28);
  content_->set_margin_top(24);
  content_->set_margin_bottom(24);
  scroller->add(*content_);
  add(*scroller);
  rebuild();
}

void SecurityPage::rebuild() {
  destroyChildren(*content_);
  const bool hasPin = appState_->hasPin(session_);

  // The PIN.
  std::vector<Gtk::Widget*> pinButtons;
  if (hasPin) {
    pinButtons.push_back(button(translateText("Đổi mã"), [this] {
      runPinAction([this](auto done) { openPinSetup(false, done); }, translateText("Đã đổi mã PIN."));
    }));
    pinButtons.push_back(button(translateText("Tắt"), [this] {
      runPinAction([this](auto done) { openPinSetup(true, done); }, translateText("Đã tắt mã PIN."));
    }, true));
  } else {
    pinButtons.push_back(button(
        translateText("Đặt mã PIN…"),
        [this] { runPinAction([this](auto done) { openPinSetup(false, done); }, translateText("Đã bật mã PIN.")); },
        false, ui::glyph::lock));
  }
  // The title is built from pieces around the length.
  const std::string pinTitle = hasPin ? translateText("Đang bật — ") + std::to_string(appState_->pinLength(session_)) +
                                            translateText(" số")
                                      : translateText("Chưa đặt mã PIN");
  std::vector<Gtk::Widget*> pinRows{
      row(pinTitle,
          translateText("Mở tài khoản này trên máy (khởi động app, chuyển tài khoản) phải nhập PIN. Sai 5 lần phải chờ, "
                        "tăng dần tới 15 phút. Quên PIN: đăng xuất rồi đăng nhập lại bằng mật khẩu."),
          pinButtons, nullptr, hasPin ? ui::glyph::lock : ui::glyph::lockOpen, std::string("pin"))};
  if (hasPin) {
    pinRows.push_back(row(translateText("Khoá ngay"), translateText("Về màn nhập PIN, tin nhắn vẫn đồng bộ nền."),
                          {button(translateText("Khoá"), [this] {
                            if (actions_.lockNow) actions_.lockNow();
                          })}));
  }
  content_->pack_start(*Gtk::make_managed<ui::SettingsSectionCard>(translateText("Mã PIN"), pinRows), false, false);

  // Devices and sessions; the button is disabled while the sign-out runs.
  std::function<void()> revoke;
  if (!busy_) revoke = [this] { signOutOtherDevices(); };
  std::vector<Gtk::Widget*> deviceRows{
      row(translateText("Đăng xuất khỏi các thiết bị khác"),
          translateText("Dùng khi nghi ngờ tài khoản bị dùng ở nơi lạ. Máy này giữ nguyên phiên."),
          {button(busy_ ? translateText("Đang xử lý…") : translateText("Đăng xuất thiết bị khác"), revoke, true)}),
      row(translateText("Bảo vệ phiên"),
          translateText("Mã truy cập hết hạn sau 60 phút và tự làm mới; mã làm mới dùng một lần — bị dùng "
                        "lại sẽ thoát mọi thiết bị để bảo vệ tài khoản. Máy khác đăng xuất bạn thì máy "
                        "này về màn đăng nhập ngay."),
          {})};
  content_->pack_start(*Gtk::make_managed<ui::SettingsSectionCard>(translateText("Thiết bị & phiên"), deviceRows),
                       false, false);

  // Data on this machine.
  std::vector<Gtk::Widget*> dataRows{
      row(translateText("Nơi lưu"),
          translateText("Tin nhắn, ảnh, tệp chỉ nằm trên máy này; mã đăng nhập lưu trong Keychain / "
                        "Credential Manager của hệ điều hành."),
          {}, Gtk::make_managed<ui::SettingsPathText>(paths_.dataFolder.string(), true, true)),
      row(translateText("Khi đăng xuất"),
          translateText("Mặc định giữ dữ liệu để đăng nhập lại là có ngay lịch sử. Máy dùng chung: chọn ") + "\"" +
              translateText("Xoá dữ liệu trên máy") + "\"" + translateText(" trong hộp thoại đăng xuất."),
          {button(translateText("Đăng xuất…"), [this] { confirmAndLogout(); }, true)})};
  content_->pack_start(*Gtk::make_managed<ui::SettingsSectionCard>(translateText("Dữ liệu trên máy này"), dataRows),
                       false, false);

  auto* note = ui::makeText(translateText("Cài đặt thông báo theo tài khoản (áp dụng mọi thiết bị) nằm ở mục Thông báo."),
                            12, 400, "qv-fg-muted");
  note->set_xalign(0);
  note->set_line_wrap(true);
  content_->pack_start(*note, false, false);
  content_->show_all();
}

void SecurityPage::notify(const std::string& text) {
  lastNotice_ = text;
  ui::showSnack(*this, text);
}

void SecurityPage::runPinAction(std::function<void(std::function<void(bool)>)> action, std::string successText) {
  action(whileAlive(*this, [this, successText](bool ok) {
    if (!ok) return;
    rebuild();
    notify(successText);
  }));
}

void SecurityPage::openPinSetup(bool turnOff, std::function<void(bool)> done) {
  showPinSetupDialog(*this, appState_, session_, turnOff, [done](bool result) {
    if (done) done(result);
  });
}

void SecurityPage::signOutOtherDevices() {
  if (busy_) return;
  ui::showConfirmDialog(
      *this, translateText("Đăng xuất các thiết bị khác?"),
      translateText("Mọi điện thoại / máy tính khác đang đăng nhập tài khoản này sẽ bị thoát ngay. Máy này vẫn giữ "
                    "phiên."),
      whileAlive(*this,
                 [this](bool confirmed) {
                   if (!confirmed || busy_) return;
                   busy_ = true;
                   rebuild();
                   auto service = auth::AuthService::create(appState_->deviceId());
                   service->revokeOtherSessions(
                       session_, [this, guard = WidgetGuard(*this)](auth::AuthResult<std::optional<int>> result) {
                         if (!guard.alive()) return;
                         notify(result.ok() ? auth::revokedSessionsText(*result.value)
                                            : auth::revokeFailureText(result.failureText()));
                         busy_ = false;
                         rebuild();
                       });
                 }),
      translateText("Đăng xuất thiết bị khác"), true);
}

void SecurityPage::confirmAndLogout() {
  const int saved = static_cast<int>(appState_->accounts().size());
  showLogoutDialog(*this, session_, saved, whileAlive(*this, [this](std::optional<bool> wipe) {
                     if (wipe && actions_.logOut) actions_.logOut(*wipe);
                   }));
}

}  // namespace qv::security
