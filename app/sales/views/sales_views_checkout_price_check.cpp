/*
 * Compares the cart's prices with the server's before a checkout goes on, and asks the cashier
 * only when something changed. The request races a timer, and whichever comes first settles the
 * check, so the other does nothing. A timeout, a failed call or an empty list of changes lets the
 * sale go on with the cart as it is. Otherwise a dialog lists old and new prices, and its choice
 * either stops the checkout, leaves the cart alone or writes the new prices into it before the
 * checkout continues.
 */
#include "app/sales/views/sales_views_checkout_price_check.h"

#include <memory>
#include <glibmm/markup.h>

#include <utility>

#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_cart.h"
#include "app/sales/state/sales_catalog_sync.h"
#include "app/sales/state/sales_decimal.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/views/sales_views_cart_controls.h"
#include "app/sales/views/sales_views_checkout_rules.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_timer.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

namespace {

using core::translateText;

constexpr int kDialogWidth = 460;

Gtk::Widget* changeRow(const Json& change, const ui::AppPalette& palette) {
  const Decimal before = Decimal::of(member(change, "old"));
  const Decimal after = Decimal::of(member(change, "new"));
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->pack_start(*startText(jsonTextForm(member(change, "name")), 13, 500, "", true), Gtk::PACK_EXPAND_WIDGET);
  auto* old = ui::makeColouredText("", 12.5, 400, palette.muted, false);
  // The label parses this text as markup for the strike-through, so the price is escaped; a stray
  // < or & would otherwise break the parsing.
  old->set_markup("<s>" + Glib::Markup::escape_text(formatVnd(before)) + "</s>");
  row->pack_start(*old, Gtk::PACK_SHRINK);
  row->pack_start(*ui::makeText("→", 13, 400, "qv-fg-muted"), Gtk::PACK_SHRINK);
  // A rise gets the alert colour and a fall the success colour: 120000 to 135000 is an alert,
  // 135000 to 120000 a success.
  row->pack_start(*ui::makeColouredText(formatVnd(after), 13, 700, after > before ? ui::status::alert : ui::status::success,
                                        false),
                  Gtk::PACK_SHRINK);
  return row;
}

}  // namespace

// The empty optional given to the base class is the answer for a dialog that ends without a button
// press, the same one the back button gives. The palette comes from the parent window when there
// is one, else from the dialog itself.
PriceChangeDialog::PriceChangeDialog(Gtk::Window* parent, const std::vector<Json>& changes, Done done)
    : AnswerDialog(std::move(done), std::nullopt) {
  ui::prepareModalWindow(*this, parent);
  const std::string title = translateText("Giá sản phẩm đã thay đổi");
  setAccessible(*this, title, AccessibleRole::dialog);
  const ui::AppPalette& palette = ui::AppPalette::of(parent ? static_cast<Gtk::Widget&>(*parent) : *this);
  Gtk::Box* column = addDialogColumn(*this, kDialogWidth, 12);
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  head->pack_start(*ui::makeColouredIcon(ui::glyph::warning, 20, ui::status::warning), Gtk::PACK_SHRINK);
  head->pack_start(*startText(title, 16, 700), Gtk::PACK_EXPAND_WIDGET);
  column->pack_start(*head, Gtk::PACK_SHRINK);
  Gtk::Label* intro = startText(translateText("Bảng giá trên hệ thống vừa cập nhật so với lúc thêm vào giỏ:"), 12.5, 400,
                                "qv-fg-muted");
  intro->set_line_wrap(true);
  column->pack_start(*intro, Gtk::PACK_SHRINK);
  for (const Json& change : changes) column->pack_start(*changeRow(change, palette), Gtk::PACK_SHRINK);
  Gtk::Label* note =
      startText(translateText("Dòng nào bạn đã tự sửa giá sẽ giữ nguyên giá đã sửa."), 12, 400, "qv-fg-muted");
  note->set_line_wrap(true);
  column->pack_start(*note, Gtk::PACK_SHRINK);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  buttons->pack_start(*makeSalesButton(translateText("Quay lại"), ButtonWeight::plain, [this] { finish(std::nullopt); }),
                      Gtk::PACK_SHRINK);
  buttons->pack_start(
      *makeSalesButton(translateText("Giữ giá cũ"), ButtonWeight::outlined, [this] { finish(PriceChoice::keep); }),
      Gtk::PACK_SHRINK);
  buttons->pack_start(
      *makeSalesButton(translateText("Cập nhật giá mới"), ButtonWeight::filled, [this] { finish(PriceChoice::update); }),
      Gtk::PACK_SHRINK);
  column->pack_start(*buttons, Gtk::PACK_SHRINK);
  column->show_all();
}

// Gives the waiting checkout its answer even when no button was pressed; without it the caller's
// callback would never run.
PriceChangeDialog::~PriceChangeDialog() { answerIfUnfinished(); }

void showPriceChangeDialog(Gtk::Widget& context, const std::vector<Json>& changes,
                           std::function<void(std::optional<PriceChoice>)> done) {
  // The cast gives null when the widget is not inside a window, and the dialog's constructor
  // accepts that.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  auto* dialog = new PriceChangeDialog(parent, changes, std::move(done));
  dialog->present();
}

void recheckCartPrices(Gtk::Widget& panel, Scope& scope, std::function<void(bool)> done) {
  // Shared by the timer and the server's reply, which both outlast this call; settled makes sure
  // that only one of them takes the check further.
  struct Wait {
    bool settled = false;
    Timer timer;
  };
  auto wait = std::make_shared<Wait>();
  wait->timer = Timer(panel);
  // Several callbacks need the one done function, so it is moved once into shared storage instead
  // of being copied into each.
  auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
  // Too slow an answer lets the sale go on; the server checks prices again when it makes the order.
  wait->timer.start(kPriceCheckWaitMs, [wait, answer] {
    if (wait->settled) return;
    wait->settled = true;
    (*answer)(true);
  });
  Scope* at = &scope;
  const Json items = priceCheckItems(scope.read(posCartProvider));
  callSalesApi(scope, "price_check", {{"items", items}},
             whileAlive(panel, [&panel, at, wait, answer](server::Outcome outcome) {
               if (wait->settled) return;
               wait->settled = true;
               wait->timer.cancel();
               // A failed call is turned into an empty list, so it takes the same path as
               // unchanged prices.
               const std::vector<Json> changes = outcome.ok() ? usablePriceChanges(outcome.value) : std::vector<Json>{};
               if (changes.empty()) {
                 (*answer)(true);
                 return;
               }
               // The dialog can stay open long after the reply, so its answer needs its own guard
               // on the panel's life. The timer is already cancelled here, so the cashier may take
               // longer than the 4000 ms wait.
               showPriceChangeDialog(panel, changes, whileAlive(panel, [at, changes, answer](std::optional<PriceChoice> choice) {
                 if (!choice) {
                   (*answer)(false);
                   return;
                 }
                 if (*choice == PriceChoice::update) {
                   // The cart is read again instead of reusing the items that were sent, so the
                   // new prices go onto the cart as it stands now. This must come before the
                   // answer, which lets the checkout continue.
                   at->set(posCartProvider, withNewPrices(at->read(posCartProvider), changes));
                   // The request is a running number, so each one is a new value: 4 becomes 5.
                   at->set(posCatalogResyncRequest, at->read(posCatalogResyncRequest) + 1);
                 }
                 (*answer)(true);
               }));
             }));
}

}  // namespace qv::sales
