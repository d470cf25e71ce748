/*
 * Builds the connections page and the side menu's block of accounts from the same connections
 * answer. The panel watches the answer, its answered flag and the stored selection, works out
 * which account to show, and returns the matching view; a choice that differs from the stored one
 * is written back after the build. The menu block is a plain function that gets the answer and
 * selection as arguments, and its rows change the selection the panel watches. Both send the
 * company mailbox through the same helper, which opens the password dialog or explains why it
 * cannot.
 */
#include "app/documents/mail/mail_connect_panel.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>

#include <utility>

#include "app/core/core_translate.h"
#include "app/documents/documents_values.h"
#include "app/documents/mail/mail_connect.h"
#include "app/documents/mail/mail_drive_browser.h"
#include "app/documents/mail/mail_drive_state.h"
#include "app/documents/mail/mail_source_views.h"
#include "app/documents/mail/mail_workspace.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_entry_menu.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::translateText;

namespace {

// Ids are compared in their text form, the same form a Connection stores.
bool hasAccount(const std::vector<Json>& accounts, const std::string& id) {
  for (const Json& account : accounts) {
    if (accountIdOf(account) == id) return true;
  }
  return false;
}

// Returns a copy of the first match, so the result stays valid after the list, often a temporary,
// is gone.
std::optional<Json> accountWithId(const std::vector<Json>& accounts, const std::string& id) {
  for (const Json& account : accounts) {
    if (accountIdOf(account) == id) return account;
  }
  return std::nullopt;
}

// The company's mail domain page of the web administration, named at the end of the domain text.
std::string domainText(const Json& mailbox) {
  return translateText("Tên miền {p} chưa gắn máy chủ mail — nhờ quản trị kiểm tra mục «Tên miền email» trong trang "
                       "quản trị web.",
                       {{"p", jsonTextForm(mailbox.value("domain", Json()))}});
}

// The company mailbox's connect: the password dialog when its domain has a mail server, else why not.
void offerInternalMailbox(Gtk::Widget& context, Scope& scope, const Json& mailbox) {
  if (isTrue(mailbox, "can_connect")) {
    connectInternalMailbox(context, scope, mailbox);
  } else {
    ui::showSnack(context, domainText(mailbox));
  }
}

}  // namespace

// Works out the choice without storing it. With stored {"gmail", "9"}, Drive account 3 and mail
// account 5, id 9 is not among the mail accounts, so the result is {"drive", "3"}. Any stored kind
// other than "drive" is looked up among the mail accounts, internal ones included.
std::optional<Connection> chosenConnection(const Json& bootstrap, const std::optional<Connection>& stored) {
  const std::vector<Json> drive = driveAccountsOf(bootstrap);
  const std::vector<Json> mail = mailAccountsOf(bootstrap);
  if (stored && hasAccount(stored->first == "drive" ? drive : mail, stored->second)) return stored;
  if (!drive.empty()) return Connection{"drive", accountIdOf(drive.front())};
  if (!mail.empty()) return Connection{"gmail", accountIdOf(mail.front())};
  return std::nullopt;
}

ConnectionsPanel::ConnectionsPanel() { set_name("connections-panel"); }

void ConnectionsPanel::storeLater(Connection choice) {
  // The panel may be built again before the idle callback runs; the same choice is then already
  // queued and must not be queued twice.
  if (pendingStore_ == choice) return;
  pendingStore_ = choice;
  Scope* s = &scope();
  // Never during the build: the holder's listeners would rebuild this view while it builds.
  Glib::signal_idle().connect_once(whileAlive(*this, [this, s, choice] {
    // Cleared before the write, because setting the selection can cause a new build that calls
    // storeLater again. whileAlive covers the panel's life but not the scope's, hence the separate
    // disposed() test.
    pendingStore_.reset();
    if (!s->disposed()) s->set(selectedConnectionProvider, std::optional<Connection>(choice));
  }));
}

// The page for an account that has nothing connected and may not connect Google. Without a company
// mailbox it shows just the text, with no button.
Gtk::Widget* ConnectionsPanel::buildInternalBlock(const Json& bootstrap) {
  Scope& s = scope();
  const std::optional<Json> mailbox = internalMailOf(bootstrap);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  column->set_name("internal-mail-block");
  column->set_halign(Gtk::ALIGN_CENTER);
  column->set_valign(Gtk::ALIGN_CENTER);
  column->set_margin_start(24);
  column->set_margin_end(24);
  column->pack_start(*buildSourceLogo("internal", 44), false, false);
  auto* title = ui::makeText(translateText("Email nội bộ"), 17, 600, "qv-fg-text");
  setAccessible(*title, title->get_text(), AccessibleRole::heading);
  column->pack_start(*title, false, false);
  const std::string line =
      mailbox ? "Kết nối hộp thư " + jsonTextForm(mailbox->value("email", Json())) + " để đọc và gửi thư ngay trong Tài liệu."
              : translateText("Chưa có hộp thư nội bộ.");
  auto* text = ui::makeText(line, 13, 400, "qv-fg-muted");
  text->set_justify(Gtk::JUSTIFY_CENTER);
  text->set_line_wrap(true);
  text->set_max_width_chars(56);
  column->pack_start(*text, false, false);
  if (mailbox) {
    // The mailbox is copied into the handler, since the button outlives the local optional it came
    // from.
    Gtk::Button* connect = ui::buildCompactActionButton(
        translateText("Kết nối email nội bộ"), [this, &s, box = *mailbox] { offerInternalMailbox(*this, s, box); }, true,
        ui::glyph::unread);
    connect->set_name("internal-mail-connect");
    connect->set_halign(Gtk::ALIGN_CENTER);
    connect->set_margin_top(6);
    column->pack_start(*connect, false, false);
  }
  return column;
}

Gtk::Widget* ConnectionsPanel::build() {
  Scope& s = scope();
  // All three holders are watched before the first return, so the panel depends on each of them
  // whichever view it ends up showing.
  const std::optional<Json> bootstrap = watch(connectBootstrapProvider);
  const bool answered = watch(connectBootstrapAnsweredProvider);
  const std::optional<Connection> stored = watch(selectedConnectionProvider);
  // No answer yet shows the spinner; answered without usable data shows the notice below. An
  // answer already at hand is shown whatever the flag says.
  if (!bootstrap && !answered) return ui::buildCentredSpinner(22);
  if (!bootstrap) {
    return buildCenteredNotice(ui::glyph::lock, translateText("Chưa dùng được Google Drive / Gmail"),
                               translateText("Tài khoản cần quyền «Email» (giống trang Drive / Hộp thư trên web), hoặc "
                                             "máy chủ chưa cập nhật API kết nối."));
  }
  const std::optional<Connection> choice = chosenConnection(*bootstrap, stored);
  // Differs when nothing was stored or the stored account has disappeared. With no account left to
  // choose, nothing is written and the old selection remains.
  if (choice && choice != stored) storeLater(*choice);
  // The switchers' connect entries ask for the sign-in link themselves (openConnectLink).
  std::function<void()> onConnect;
  if (choice) {
    const bool drive = choice->first == "drive";
    // Always finds an account, because chosenConnection picked the id from this same list; the
    // dereferences below rely on that. Change the list on one side and the other must follow.
    const std::optional<Json> account =
        accountWithId(drive ? driveAccountsOf(*bootstrap) : mailAccountsOf(*bootstrap), choice->second);
    std::vector<AccountPair> pairs = connectedAccountPairs(*bootstrap);
    if (drive) {
      // The key holds the account id, so another account gets a browser of its own. The factory
      // copies pairs and has to run before they are moved into setAccount.
      auto& browser = keyed<DriveBrowser>("drive|" + choice->second, [&] {
        return Gtk::make_managed<DriveBrowser>(*account, pairs, onConnect);
      });
      // Called for a new and a kept browser alike, so a kept one also receives the latest account
      // data and list.
      browser.setAccount(*account, std::move(pairs));
      return &browser;
    }
    return buildMailWorkspace(*account, onConnect, std::move(pairs));
  }
  // Reached when no account is connected: the Google invitation if Google may be connected, else
  // the company mailbox's block.
  if (canConnectGoogle(*bootstrap)) {
    return buildGoogleConnectCard([this, &s](const std::string& kind) { openConnectLink(*this, s, kind); });
  }
  return buildInternalBlock(*bootstrap);
}

// ---- The side menu's block

Gtk::Widget* buildConnectionsMenuBlock(Gtk::Widget& context, Scope& scope, const Json& bootstrap, bool connectShown,
                                       const std::optional<Connection>& selection, const MenuRowFactory& row) {
  // These two flags shape the block: can controls the Google connect entries, offer the company
  // mailbox's row. Connected accounts are listed whatever their values.
  const bool can = canConnectGoogle(bootstrap);
  const bool offer = offersInternalMailbox(bootstrap);
  auto* block = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  block->set_name("documents-menu-connections");
  // Returns the line so that the caller can add a button beside the label. Capturing block by
  // reference is fine because the lambda is used only within this call.
  auto heading = [&block](const std::string& text) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    line->set_margin_start(10);
    line->set_margin_top(14);
    line->set_margin_bottom(4);
    auto* label = ui::makeText(text, 11, 500, "qv-fg-muted");
    label->set_xalign(0);
    line->pack_start(*label, true, true);
    block->pack_start(*line, false, false);
    return line;
  };
  Scope* s = &scope;
  auto connect = [&context, s](const std::string& kind) {
    // The answer can arrive after the menu has been rebuilt; whileAlive then drops the callback,
    // which would otherwise use a context that is gone.
    requestConnectLink(*s, kind, LinkSource::connections, whileAlive(context, [&context](std::optional<std::string> error) {
                         ui::showSnack(context, error ? *error
                                                      : translateText("Đăng nhập Google trong trình duyệt, xong quay lại "
                                                                      "Quorvel — danh sách tự làm mới."));
                       }));
  };
  // Without Google this first heading already names the internal mail, which is why the second
  // heading further down is added only when can is true.
  Gtk::Box* top = heading(translateText(can ? "KẾT NỐI" : "EMAIL NỘI BỘ"));
  if (can) {
    auto* more = ui::buildActionMenuButton(
        [] {
          return std::vector<ui::MenuEntry>{{"drive", ui::glyph::add, translateText("Kết nối Google Drive")},
                                            {"gmail", ui::glyph::add, translateText("Kết nối Gmail")}};
        },
        connect, translateText("Kết nối thêm"));
    more->set_name("documents-menu-connect-more");
    top->pack_start(*more, false, false);
  }
  auto badge = [](const std::string& kind, double opacity) {
    Gtk::Widget* mark = buildServiceBadge(kind, 16);
    mark->set_opacity(opacity);
    return mark;
  };
  // kind is what gets stored and compared, look only picks the badge. An internal mailbox has kind
  // "gmail" and look "internal", matching the pairs from connectedAccountPairs.
  auto accountRow = [&](const std::string& kind, const std::string& look, const Json& account) {
    const std::string id = accountIdOf(account);
    // An empty selection equals no Connection, so no row is marked then, nor while another page is
    // on show.
    const bool selected = connectShown && selection == Connection{kind, id};
    std::string unread;
    const Json count = account.value("unread_total", Json());
    // A count of 12 is shown as "12"; zero, a missing count or one that is not a number leaves the
    // row without a figure.
    if (kind == "gmail" && count.is_number() && count.get<double>() > 0) unread = jsonTextForm(count);
    block->pack_start(*row("documents-menu-account-" + kind + "-" + id, badge(look, 1),
                           jsonTextForm(account.value("email", Json())), unread, selected,
                           [s, kind, id] {
                             selectConnection(*s, kind, id);
                             // The folder path belongs to the Drive account shown before, so it is
                             // emptied when a Drive row is tapped.
                             if (kind == "drive") s->set(driveBreadcrumbProvider, std::vector<DriveCrumb>{});
                           }),
                      false, false);
  };
  const std::vector<Json> drive = driveAccountsOf(bootstrap);
  const std::vector<Json> gmail = gmailAccountsOf(bootstrap);
  const std::vector<Json> internal = internalMailboxesOf(bootstrap);
  for (const Json& account : drive) accountRow("drive", "drive", account);
  for (const Json& account : gmail) accountRow("gmail", "gmail", account);
  // A connect row appears only for a kind without accounts. Once there is one, further accounts
  // are added through the menu at the heading. The paler badge marks what is not connected.
  if (can) {
    if (drive.empty()) {
      block->pack_start(*row("documents-menu-connect-drive", badge("drive", 0.6), translateText("Kết nối Google Drive"), "",
                             false, [connect] { connect("drive"); }),
                        false, false);
    }
    if (gmail.empty()) {
      block->pack_start(*row("documents-menu-connect-gmail", badge("gmail", 0.6), translateText("Kết nối Gmail"), "", false,
                             [connect] { connect("gmail"); }),
                        false, false);
    }
    if (!internal.empty() || offer) heading(translateText("EMAIL NỘI BỘ"));
  }
  for (const Json& account : internal) accountRow("gmail", "internal", account);
  if (offer) {
    // The dereference relies on offer: offersInternalMailbox returns false when there is no
    // internal_mail object. The handler keeps its own copy for a later tap.
    const Json mailbox = *internalMailOf(bootstrap);
    block->pack_start(*row("documents-menu-connect-internal", badge("internal", 0.6),
                           jsonTextForm(mailbox.value("email", Json())), translateText("Kết nối"), false,
                           [&context, s, mailbox] { offerInternalMailbox(context, *s, mailbox); }),
                      false, false);
  }
  return block;
}

}  // namespace qv::documents
