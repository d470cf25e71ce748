// Stand-ins for the mail workspace until it lands: a notice and the account's e-mail.
#include <gtkmm/label.h>

#include "app/core/core_translate.h"
#include "app/documents/mail/mail_workspace.h"
#include "app/ui_kit/ui_kit_empty_state.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {

// The parameters are left unnamed because nothing here reads them, so each caller gets the same
// notice whatever it passes in.
Gtk::Widget* buildMailWorkspace(const Json&, std::function<void()>, std::vector<AccountPair>) {
  return Gtk::make_managed<ui::EmptyStateView>(ui::glyph::unread, core::translateText("Hộp thư"),
                                               core::translateText("Sắp ra mắt"));
}

// Only the current account is read; the list and the callback play no part in the label.
Gtk::Widget* buildAccountSwitcher(const AccountPair& current, std::vector<AccountPair>, std::function<void()>) {
  // An account without the email key yields a null Json, which jsonTextForm then turns into the
  // label's text.
  return ui::makeText(jsonTextForm(current.second.value("email", Json())), 12.5, 400, "qv-fg-muted");
}

}  // namespace qv::documents
