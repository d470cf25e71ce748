// The company mailbox's password dialog. The password is typed once and goes to the server in the
// one "internal_connect" request; it is never logged, kept or shown.
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "app/core/core_translate.h"
#include "app/documents/mail/mail_connect.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

using core::translateText;

namespace {

// Whether the open account talks to its server without TLS, so the password would travel readable.
bool serverWithoutTls(Scope& scope) {
  // This answer decides about a warning and nothing else, so a session that cannot be read counts
  // as no warning and the dialog still opens.
  try {
    const session::AccountSession* account = scope.read(session::sessionProvider);
    return account && account->latestAccount().baseUrl.rfind("http://", 0) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// Three callbacks work on one dialog: body draws the fields, save sends the password, and the last
// one cleans up on closing. They share typed and submitter through shared pointers because they
// outlive this call.
void connectInternalMailbox(Gtk::Widget& context, Scope& scope, const Json& internalMail) {
  const std::string email = jsonTextForm(internalMail.value("email", Json()));
  const std::string host = jsonTextForm(internalMail.value("imap_host", Json()));
  // Without a host the line stays empty, and the body then leaves it out.
  const std::string serverLine =
      host.empty() ? ""
                   : translateText("Máy chủ: {p} · IMAP {p2} (SSL) · SMTP {p3} (STARTTLS)",
                                   {{"p", host},
                                    {"p2", jsonTextForm(internalMail.value("imap_port", Json()))},
                                    {"p3", jsonTextForm(internalMail.value("smtp_port", Json()))}});
  const bool plainHttp = serverWithoutTls(scope);
  // The dialog builds its body anew after a failed try: the typed text moves from field to field
  // and is wiped when the dialog closes.
  auto typed = std::make_shared<std::string>();
  // Empty until the dialog exists, because the body is handed over before there is a dialog to
  // submit. The Enter handler therefore tests it before calling.
  auto submitter = std::make_shared<std::function<void()>>();
  ui::FormBuilder body = [typed, submitter, email, serverLine, plainHttp](std::function<void()>) -> Gtk::Widget* {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    column->pack_start(*ui::buildMessageNotice(
                           "Công ty đã cấp cho bạn hộp thư " + email +
                           ". Hộp thư này được tạo trước khi hệ thống lưu mật khẩu, nên cần nhập mật khẩu hộp thư MỘT "
                           "LẦN (mật khẩu email công ty cấp, không phải mật khẩu Quorvel). Mật khẩu được mã hoá trên máy "
                           "chủ — lần sau, kể cả máy khác, hộp thư tự có."),
                       false, false);
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_name("internal-mail-password");
    // The text is restored before signal_changed is connected, so filling a rebuilt field does not
    // count as typing. The handler may hold the bare entry pointer, since it belongs to that
    // entry's own signal.
    entry->set_text(*typed);
    entry->signal_changed().connect([typed, entry] { *typed = entry->get_text(); });
    entry->signal_activate().connect([submitter] {
      if (*submitter) (*submitter)();
    });
    column->pack_start(*ui::buildSecretField(*entry, translateText("Mật khẩu email"),
                                             translateText("Mật khẩu hộp thư {email}", {{"email", email}})),
                       false, false);
    // The warning informs but does not block: the user can still submit.
    if (plainHttp) {
      column->pack_start(*ui::buildErrorNotice(translateText("Máy chủ không dùng HTTPS — mật khẩu gửi đi không được mã hoá.")),
                         false, false);
    }
    if (!serverLine.empty()) {
      auto* line = ui::makeText(serverLine, 12, 400, "qv-fg-muted");
      line->set_name("internal-mail-server");
      line->set_xalign(0);
      line->set_line_wrap(true);
      column->pack_start(*line, false, false);
    }
    return column;
  };
  Scope* s = &scope;
  std::shared_ptr<const bool> alive = scope.read(session::accountScopeAliveProvider);
  ui::FormSave save = [typed, s, alive](std::function<void(std::optional<std::string>)> done) {
    // Not trimmed: a password of spaces is a password.
    const std::string password = *typed;
    // An empty password is answered here without a request. Passing a text to done reports a
    // failed try; nullopt reports success.
    if (password.empty()) {
      done(translateText("Nhập mật khẩu email"));
      return;
    }
    callConnectModule(*s, "internal_connect", Json{{"password", password}},
                      [s, alive, done](server::Outcome outcome) {
                        // With the account scope gone, s must not be used and done is not called.
                        if (alive && !*alive) return;
                        if (!outcome.ok()) {
                          done(server::errorText(*outcome.failure));
                          return;
                        }
                        // The refresh comes first, so the connections are already due to be asked
                        // for again when done closes the successful try.
                        bumpDocumentsRefresh(*s);
                        done(std::nullopt);
                      });
  };
  ui::FormDialogOptions options;
  options.subtitle = email;
  options.confirmLabel = translateText("Kết nối");
  options.width = 460;
  ui::FormDialog* dialog = ui::showFormDialog(
      context, std::move(body), ui::glyph::unread, std::move(save), translateText("Kết nối email nội bộ"), options,
      [typed, submitter, guard = WidgetGuard(context), &context, email](bool saved) {
        // The characters are overwritten before clear(), which by itself only sets the length to
        // zero. This and the reset of submitter, which drops the dialog pointer, stand before the
        // guard test so that they run even when the calling widget has gone.
        std::fill(typed->begin(), typed->end(), '\0');
        typed->clear();
        *submitter = nullptr;
        if (!guard.alive()) return;
        if (saved) {
          ui::showSnack(context, translateText("Đã kết nối email nội bộ {email} — đang đồng bộ hộp thư.", {{"email", email}}));
        }
      });
  // Set only now because the pointer comes from showFormDialog. If that returns null, submitter
  // stays empty and Enter does nothing.
  if (dialog) *submitter = [dialog] { dialog->submit(); };
}

}  // namespace qv::documents
