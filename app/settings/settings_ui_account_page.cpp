/*
 * Builds the account page's cards from the open session and the accounts saved on this machine.
 * buildCards watches the session and the account actions, copies the account once and lays out the
 * header, the session rows and the other accounts from that copy. The buttons for switching and
 * adding carry their own copies of what they need, because their work runs after the settings
 * window has closed.
 */
#include "app/settings/settings_ui_account_page.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>
#include <utility>

#include "app/chat/conversations/conversations_avatars.h"
#include "app/core/core_server_address.h"
#include "app/core/core_stored_session.h"
#include "app/core/core_translate.h"
#include "app/security/security_logout_dialog.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/settings/settings_account_texts.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_settings_blocks.h"
#include "app/ui_kit/ui_kit_settings_row.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::settings {

using core::accountDisplayName;
using core::StoredSession;
using core::translateText;

namespace {

constexpr double kAvatarSize = 56;
constexpr int kCardRadius = 8;
constexpr int kCardSpaceBelow = 22;

// Copying is off unless asked for; on this page only the user id asks for it.
Gtk::Widget* pathText(const std::string& text, bool copyable = false) {
  return Gtk::make_managed<ui::SettingsPathText>(text, copyable);
}

// The server address in the accent colour on the accent at 8 %, after the server glyph.
Gtk::Widget* serverChip(const StoredSession& account) {
  // The box gets a function of the palette and not fixed colours, so the tint comes from whichever
  // palette it is called with.
  auto* chip = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 5,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.08), ui::status::clear, 0, 6}; },
      ui::Padding{8, 3, 8, 3});
  chip->content().pack_start(*ui::makeIcon(ui::glyph::server, 13, "qv-fg-accent"), false, false);
  chip->content().pack_start(*ui::makeText(core::serverAddressText(account.baseUrl), 12, 500, "qv-fg-accent", true),
                             false, true);
  // A vertical box gives its children its full width, so without this the tinted background would
  // stretch across the whole column.
  chip->set_halign(Gtk::ALIGN_START);
  chip->set_margin_top(6);
  return chip;
}

}  // namespace

std::vector<Gtk::Widget*> AccountPage::buildCards() {
  session::AccountSession* session = watch(session::sessionProvider);
  const session::AccountActionsPtr actions = watch(session::accountActionsProvider);
  // Both values are watched before this test, so the page depends on each of them even when it
  // returns no cards here.
  if (!session || !actions) return {};
  // A copy, so that every row below describes the same state of the account even if the session is
  // renewed meanwhile.
  const StoredSession account = session->latestAccount();
  const std::string name = accountDisplayName(account);

  // Who is signed in, and the way out.
  auto* header = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 14,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, kCardRadius}; },
      ui::Padding{16, 16, 16, 16});
  header->set_margin_bottom(kCardSpaceBelow);
  auto* avatar = Gtk::make_managed<chat::StoredUserAvatar>(account.userId, kAvatarSize, name);
  avatar->set_valign(Gtk::ALIGN_CENTER);
  header->content().pack_start(*avatar, false, false);
  auto* who = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  who->set_valign(Gtk::ALIGN_CENTER);
  auto* nameText = ui::makeText(name, 16, 500, {}, true);
  nameText->set_xalign(0);
  who->pack_start(*nameText, false, false);
  // When the display name is the e-mail address itself, a second line would only repeat the first.
  if (!account.email.empty() && account.email != name) {
    auto* email = ui::makeText(account.email, 12.5, 400, "qv-fg-muted", true);
    email->set_xalign(0);
    who->pack_start(*email, false, false);
  }
  who->pack_start(*serverChip(account), false, false);
  // The text column takes all the spare width, which keeps the avatar at the start and the logout
  // button at the end.
  header->content().pack_start(*who, true, true);
  auto* logout = Gtk::make_managed<ui::SettingsButton>(
      translateText("Đăng xuất…"), [this] { security::confirmAndLogout(*this); }, true, ui::glyph::logout);
  logout->set_valign(Gtk::ALIGN_CENTER);
  header->content().pack_end(*logout, false, false);

  // The session, never a token: only when the access token expires.
  std::vector<Gtk::Widget*> sessionRows = {
      optionRow(translateText("Máy chủ"), std::nullopt, pathText(account.baseUrl)),
      optionRow(translateText("Mã người dùng"), std::nullopt, pathText(account.userId, true)),
  };
  // An account without a session id gets no row, so deviceSessionText is only called here with a
  // non-empty id.
  if (!account.sessionId.empty()) {
    sessionRows.push_back(
        optionRow(translateText("Phiên thiết bị"), std::nullopt, pathText(deviceSessionText(account.sessionId))));
  }
  sessionRows.push_back(optionRow(translateText("Mã truy cập"),
                            translateText("Tự làm mới trước khi hết hạn; mất mạng vẫn dùng dữ liệu trên máy."),
                            pathText(accessExpiryText(account.accessExpiresAt))));
  auto* sessionCard = Gtk::make_managed<ui::SettingsSectionCard>(translateText("Phiên đăng nhập"), sessionRows);

  // The other saved accounts; a click closes the window, then switches.
  std::vector<Gtk::Widget*> otherRows;
  // Read once per build: an account saved later appears when the cards are built again.
  const std::vector<StoredSession> others = core::otherAccounts(actions->listAccounts(), account);
  // The hint stands in for the missing rows; the row for adding an account follows in either case,
  // so this card is never empty.
  if (others.empty()) {
    otherRows.push_back(optionRow(translateText("Chưa có tài khoản nào khác"),
                            translateText("Thêm tài khoản để chuyển nhanh, kể cả ở máy chủ khác."), nullptr));
  }
  for (const StoredSession& other : others) {
    const std::string address = core::serverAddressText(other.baseUrl);
    // Decides the wording only. A usable account shows its bare address and "Chuyển"; any other
    // shows the address with a note that it needs a new sign-in, and "Đăng nhập". Both buttons end
    // in the same switchTo().
    const bool ready = other.isUsable();
    // The loop variable refers into a list that ends with this method, so the account is captured
    // by value. The inner function takes actions and other but not this, since the page may be
    // gone by the time it runs.
    auto* button = Gtk::make_managed<ui::SettingsButton>(
        translateText(ready ? "Chuyển" : "Đăng nhập"),
        [this, actions, other] { closeWindowThen(*this, [actions, other] { actions->switchTo(other); }); }, false,
        ui::glyph::arrowRight);
    otherRows.push_back(optionRow(accountDisplayName(other),
                            ready ? address : translateText("{label} · cần đăng nhập lại", {{"label", address}}),
                            button, ui::glyph::person));
  }
  // Follows the same order as switching: the inner function holds actions alone and does not touch
  // the page.
  auto* add = Gtk::make_managed<ui::SettingsButton>(
      translateText("Thêm…"), [this, actions] { closeWindowThen(*this, [actions] { actions->addAccount(); }); }, false,
      ui::glyph::addAccount);
  otherRows.push_back(optionRow(translateText("Thêm tài khoản"),
                          translateText("Tài khoản hiện tại vẫn được giữ, chuyển qua lại tức thì."), add));
  auto* othersCard =
      Gtk::make_managed<ui::SettingsSectionCard>(translateText("Tài khoản khác trên máy này"), otherRows);
  return {header, sessionCard, othersCard};
}

}  // namespace qv::settings
