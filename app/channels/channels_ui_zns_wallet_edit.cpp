/*
 * Asks for a wallet's balance and warning threshold in a form dialog and sends them. Both entries
 * write into a shared WalletDraft, which the body builder reads when the dialog is rebuilt and the
 * save step reads when it is confirmed. The save step reports through finished: no text closes the
 * dialog, while an error text keeps it open.
 */
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/channels/channels_ui_zns_wallet.h"
#include "app/channels/channels_ui_zns_wallet_text.h"
#include "app/channels/channels_zns_wallet.h"
#include "app/core/core_text_trim.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::channels {

using ui::translateText;

namespace {

// The dialog's content is 420 px wide inside its 24 px sides.
constexpr int kDialogWidth = 420 + 2 * 24;

// What was typed, kept across the dialog's rebuilds (a save that runs, a refusal).
struct WalletDraft {
  std::string balance;
  std::string threshold;
  bool built = false;  // the balance field takes the focus on the first build only
};

// Signs, spaces and currency marks are dropped: "-5" becomes "5" and "1 000 đ" becomes "1000".
bool amountCharacter(gunichar c) { return (c >= '0' && c <= '9') || c == '.' || c == ','; }

// Keeps only digits, "." and "," of what is typed or pasted, and mirrors the text into target.
Gtk::Entry* amountEntry(std::string& target) {
  // target is held by reference and must outlive the entry; the callers pass fields of the shared
  // draft.
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  // Set before the handler is connected, so putting the draft back does not run the filter.
  entry->set_text(target);
  entry->set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  entry->signal_changed().connect([entry, &target] {
    const Glib::ustring text = entry->get_text();
    Glib::ustring kept;
    int caret = entry->get_position();
    int index = 0;
    for (gunichar c : text) {
      if (amountCharacter(c)) {
        kept += c;
      } else if (index < caret) {
        --caret;
      }
      ++index;
    }
    if (kept != text) {
      // Setting the text raises the changed signal again. That nested run finds nothing to drop
      // and stores the text, so this one returns without touching target.
      entry->set_text(kept);
      entry->set_position(caret);
      return;
    }
    target = text.raw();
  });
  return entry;
}

}  // namespace

void editZnsWallet(const Json& wallet, Gtk::Widget& context) {
  // The balance starts empty, even when one is already known; only the threshold is filled in from
  // the wallet.
  auto draft = std::make_shared<WalletDraft>(WalletDraft{"", znsThresholdPrefill(wallet)});
  // The update needs a scope, so no dialog opens for a widget that has none around it.
  Scope* scope = scopeAround(context);
  if (!scope) return;
  // The body needs the dialog for its Enter key, but the dialog is only made at the end, from that
  // body. This shared slot is filled then, and submit does nothing while it is still null.
  auto dialog = std::make_shared<ui::FormDialog*>(nullptr);
  ui::FormDialogOptions options;
  options.width = kDialogWidth;
  options.confirmLabel = translateText("Lưu");
  auto body = [draft, dialog](std::function<void()>) -> Gtk::Widget* {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    auto* explanation = ui::makeText(
        translateText(
            "Nhập số dư hiện tại của ví Zalo Cloud Account (xem trong trang quản lý OA › Ví / Thanh toán). Hệ thống sẽ trừ dần theo tin ZNS gửi thành công × giá từng mẫu và báo khi sắp hết."),
        13, 400, "qv-fg-muted");
    explanation->set_xalign(0);
    explanation->set_line_wrap(true);
    explanation->set_max_width_chars(1);
    column->pack_start(*explanation, false, false);
    auto submit = [dialog] {
      if (*dialog) (*dialog)->submit();
    };
    Gtk::Entry* balance = amountEntry(draft->balance);
    balance->set_name("zns-wallet-balance-entry");
    balance->signal_activate().connect(submit);
    ui::FormTextFieldOptions balanceField;
    balanceField.hint = translateText("VD: 2.000.000");
    balanceField.autofocus = !draft->built;
    draft->built = true;
    column->pack_start(*ui::buildFormTextField(*balance, translateText("Số dư hiện tại (đ)"), balanceField), false,
                       false);
    Gtk::Entry* threshold = amountEntry(draft->threshold);
    threshold->set_name("zns-wallet-threshold-entry");
    threshold->signal_activate().connect(submit);
    column->pack_start(*ui::buildFormTextField(*threshold, translateText("Cảnh báo khi dưới (đ)")), false, false);
    return column;
  };
  auto save = [draft, wallet, scope, anchor = &context](std::function<void(std::optional<std::string>)> finished) {
    const std::string balance = core::trimmedText(draft->balance);
    const std::string threshold = core::trimmedText(draft->threshold);
    // Once the scope is disposed nothing is sent, and the dialog closes without an error.
    if (scope->disposed()) {
      finished(std::nullopt);
      return;
    }
    // The return value only tells whether a request went out; its result comes later in the
    // callback. The message is tied to the anchor widget's life, so it is left out if that widget
    // goes in the meantime, while finished is still called.
    const bool sent = updateZnsWallet(
        *scope, wallet, balance, threshold,
        [finished, announce = whileAlive(*anchor, [anchor] {
           ui::showSnack(*anchor, translateText("Đã cập nhật số dư ví ZNS"));
         })](server::Outcome outcome) mutable {
          if (!outcome.ok()) {
            finished(server::errorText(*outcome.failure));
            return;
          }
          // The dialog is closed first, then the message is shown over the widget it was opened
          // from.
          finished(std::nullopt);
          announce();
        });
    // An empty balance closes the dialog without a request.
    if (!sent) finished(std::nullopt);
  };
  *dialog = ui::showFormDialog(context, body, ui::glyph::edit, save, translateText("Cập nhật số dư ví ZNS"), options);
}

}  // namespace qv::channels
