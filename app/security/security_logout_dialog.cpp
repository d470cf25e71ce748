#include "app/security/security_logout_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/drawingarea.h>

#include <cmath>

#include "app/core/core_server_address.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::security {
namespace {

using ui::translateText;

constexpr int kWidth = 420;
// Shown in Vietnamese in every language: it has no English entry on purpose.
const std::string kWipeExplanation =
    "Xoá tin nhắn, ảnh và file đã tải của tài khoản. Không chọn thì lần sau đăng nhập lại sẽ có ngay lịch sử. Tin "
    "chưa gửi được sẽ mất.";

}  // namespace

LogoutDialog::LogoutDialog(Gtk::Window* parent, const core::StoredSession& account, int savedAccounts,
                           std::function<void(std::optional<bool>)> done)
    : AnswerDialog(std::move(done), std::nullopt) {
  ui::prepareModalWindow(*this, parent);
  const std::string title = translateText("Đăng xuất tài khoản này?");
  setAccessible(*this, title, AccessibleRole::dialog);

  auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  root->set_size_request(kWidth, -1);
  root->set_margin_start(22);
  root->set_margin_end(22);
  root->set_margin_top(22);
  root->set_margin_bottom(16);

  auto* mark = Gtk::make_managed<Gtk::DrawingArea>();
  mark->set_size_request(48, 48);
  mark->set_halign(Gtk::ALIGN_CENTER);
  mark->signal_draw().connect([mark](const Cairo::RefPtr<Cairo::Context>& cr) {
    const ui::AppColor danger = ui::AppPalette::of(*mark).danger;
    ui::setSource(cr, danger.withOpacity(0.12));
    cr->arc(24, 24, 24, 0, 2 * M_PI);
    cr->fill();
    ui::drawCentredIcon(*mark, cr, ui::glyph::logout, 24, 24, 22, danger);
    return true;
  });
  root->pack_start(*mark, false, false);
  auto* heading = ui::makeText(title, 16.5, 600, "qv-fg-text");
  heading->set_margin_top(12);
  setAccessibleRole(*heading, AccessibleRole::heading);
  root->pack_start(*heading, false, false);
  auto* line = ui::makeText(savedAccounts <= 1 ? translateText("Bạn có thể đăng nhập lại bất cứ lúc nào.")
                                               : translateText("Các tài khoản khác trên máy vẫn được giữ nguyên."),
                            13, 400, "qv-fg-muted");
  line->set_margin_top(4);
  line->set_line_wrap(true);
  line->set_justify(Gtk::JUSTIFY_CENTER);
  root->pack_start(*line, false, false);

  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  card->get_style_context()->add_class("qv-bordered-row");
  card->set_margin_top(16);
  const std::string name = account.name.empty() ? account.email : account.name;
  card->pack_start(*Gtk::make_managed<ui::UserAvatar>(name, std::nullopt, std::nullopt, 36), false, false);
  auto* who = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  who->set_valign(Gtk::ALIGN_CENTER);
  auto* nameLabel = ui::makeText(name, 13.5, 600, "qv-fg-text", true);
  nameLabel->set_xalign(0);
  auto* server = ui::makeText(core::serverAddressText(account.baseUrl), 12, 400, "qv-fg-muted", true);
  server->set_xalign(0);
  who->pack_start(*nameLabel, false, false);
  who->pack_start(*server, false, false);
  card->pack_start(*who, true, true);
  root->pack_start(*card, false, false);

  // The texts are the check box's own label, so a tap anywhere on the row toggles it.
  const std::string wipeTitle = translateText("Xoá dữ liệu trên máy này");
  check_ = Gtk::make_managed<Gtk::CheckButton>();
  check_->set_margin_top(12);
  check_->get_style_context()->add_class("qv-check-tile");
  setAccessible(*check_, wipeTitle, AccessibleRole::checkBox);
  auto* wipeTexts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  wipeTexts->set_margin_start(6);
  auto* wipeLabel = ui::makeText(wipeTitle, 13.5, 600, "qv-fg-text");
  wipeLabel->set_xalign(0);
  auto* wipeHint = ui::makeText(translateText(kWipeExplanation), 12, 400, "qv-fg-muted");
  wipeHint->set_xalign(0);
  wipeHint->set_line_wrap(true);
  wipeHint->set_max_width_chars(44);
  wipeTexts->pack_start(*wipeLabel, false, false);
  wipeTexts->pack_start(*wipeHint, false, false);
  check_->add(*wipeTexts);
  root->pack_start(*check_, false, false);

  Gtk::Box* buttons = ui::buildDialogButtonRow(
                          translateText("Đăng xuất"), [this] { finish(std::nullopt); }, [this] { finish(wipe()); },
                          ui::ConfirmStyle::destructive)
                          .row;
  buttons->set_margin_top(18);
  root->pack_start(*buttons, false, false);
  add(*root);
}

bool LogoutDialog::wipe() const { return check_->get_active(); }

void LogoutDialog::setWipe(bool wipe) { check_->set_active(wipe); }

LogoutDialog* showLogoutDialog(Gtk::Widget& parent, const core::StoredSession& account, int savedAccounts,
                               std::function<void(std::optional<bool>)> done) {
  auto* dialog = new LogoutDialog(dynamic_cast<Gtk::Window*>(parent.get_toplevel()), account, savedAccounts,
                                  std::move(done));
  dialog->show_all();
  return dialog;
}

void confirmAndLogout(Gtk::Widget& context) {
  Scope* scope = scopeAround(context);
  if (!scope) return;
  session::AccountSession* session = scope->read(session::sessionProvider);
  const session::AccountActionsPtr actions = scope->read(session::accountActionsProvider);
  if (!session || !actions) return;
  const int saved = static_cast<int>(actions->listAccounts().size());
  showLogoutDialog(context, session->latestAccount(), saved, [actions](std::optional<bool> wipe) {
    if (wipe) actions->logout(*wipe);
  });
}

}  // namespace qv::security
