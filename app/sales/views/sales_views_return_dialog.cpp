/*
 * Lets the user send back part of a sold order: a quantity per line, the store that receives the
 * goods, and the refund. ReturnDraft holds the input and the arithmetic without any widgets, and
 * buildReturnBody() draws the whole form from it. Quantities, store and refund method change the
 * draft and ask for a rebuild, while text entries only update the draft and so keep their cursor.
 * On confirm, check() turns the draft into the parameters of "create_return" or an error text. A
 * shared ReturnState keeps the draft alive for the handlers and for a reply that arrives after
 * closing.
 */
#include "app/sales/views/sales_views_return_dialog.h"

#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/textbuffer.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_session.h"
#include "app/sales/views/sales_views_cart_controls.h"
#include "app/sales/views/sales_views_pos_screen.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_local_message.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

using ui::translateText;

namespace {

std::string returnIdText(const Json& value) { return jsonTextForm(value); }

// Captions of the dialog: small, muted, letter-spaced.
Gtk::Label* returnCaption(const std::string& text) {
  auto* label = ui::makeText(text, 11, 600, "qv-fg-muted");
  ui::setFont(*label, 11, 600, nullptr, 0.6);
  label->set_xalign(0);
  label->set_margin_top(14);
  label->set_margin_bottom(6);
  return label;
}

}  // namespace

// Dots and commas are dropped as group separators, so the text has to be a whole amount:
// "1.250.000" and "1,250,000" both read as 1250000.
Decimal readRefundAmount(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c != '.' && c != ',') digits += c;
  }
  return Decimal::of(Json(digits));
}

// Each pair is the code sent as refund_method and the label before translation. The code "none" is
// also tested by name in summary(), check() and buildReturnBody(), so it has to change in all of
// these together.
const std::vector<std::pair<std::string, std::string>>& refundMethods() {
  static const std::vector<std::pair<std::string, std::string>> methods{
      {"cash", "Tiền mặt"}, {"transfer", "Chuyển khoản"}, {"wallet", "Ví / tích luỹ"}, {"none", "Không hoàn tiền"}};
  return methods;
}

ReturnDraft::ReturnDraft(Json given, std::string id) : order(std::move(given)), returnId(std::move(id)) {
  // Read from the member, because the constructor's argument has already been moved from.
  lines = asMapList(member(order, "items"));
  // Quantities are kept under the text form of the line's id, so two lines with the same id would
  // share one entry.
  for (const Json& line : lines) chosen[returnIdText(member(line, "id"))] = Decimal();
  const std::string store = returnIdText(member(member(order, "store"), "id"));
  // An order without a store leaves storeId unset, and check() then refuses until the user picks
  // one.
  if (!store.empty()) storeId = store;
}

// With 5 sold and 2 already returned, 3 are left. The result is negative if the order reports more
// returned than sold; setLineQuantity() then allows 0 and ReturnLineRow shows no controls.
Decimal ReturnDraft::returnable(const Json& line) {
  return Decimal::of(member(line, "quantity")) - Decimal::of(member(line, "returned_qty"));
}

Decimal ReturnDraft::chosenOf(const Json& line) const {
  auto it = chosen.find(returnIdText(member(line, "id")));
  return it == chosen.end() ? Decimal() : it->second;
}

// Two pieces at 50000 and one at 30000 give 130000. The figure is shown in the form, enables the
// confirm button and is the highest refund check() accepts.
Decimal ReturnDraft::returnValue() const {
  Decimal sum;
  for (const Json& line : lines) sum += chosenOf(line) * Decimal::of(member(line, "price"));
  return sum;
}

Decimal ReturnDraft::paidAmount() const { return Decimal::of(member(order, "paid_amount")); }

void ReturnDraft::setLineQuantity(const Json& line, Decimal value) {
  // std::clamp() requires that the lower bound is not above the upper one, so a negative rest is
  // raised to 0 first. With 3 returnable, a wish for 5 becomes 3 and one for -1 becomes 0.
  const Decimal most = std::max(Decimal(), returnable(line));
  chosen[returnIdText(member(line, "id"))] = std::clamp(value, Decimal(), most);
  // Once the user has typed an amount, a change of quantity no longer overwrites it.
  if (amountByHand) return;
  Decimal refund = returnValue();
  const Decimal paid = paidAmount();
  // A positive paid amount caps the suggestion: goods worth 130000 on an order with 100000 paid
  // suggest 100000.
  if (paid > Decimal() && refund > paid) refund = paid;
  // Nothing to refund leaves the text empty instead of "0". Otherwise the amount is rounded to a
  // whole number, an exact half going to the even neighbour, so 12500.5 becomes 12500.
  amount = refund.isZero() ? std::string() : std::to_string(refund.roundHalfEvenWhole());
}

// Keeps a store that is in the list and replaces one that is not by the first entry. An unset
// store stays unset, so the choice is left to the user, and an empty list changes nothing.
void ReturnDraft::settleStore(const StoreOptions& stores) {
  if (!storeId || stores.empty()) return;
  for (const auto& [id, name] : stores) {
    if (id == *storeId) return;
  }
  storeId = stores.front().first;
}

std::string ReturnDraft::summary(const StoreOptions& stores) const {
  if (!(returnValue() > Decimal())) return translateText("Chọn số lượng trả ở từng dòng");
  std::string text = "Hoàn ";
  // The amount is read the same way as in check(), so the line shows the figure that would be
  // sent. For "none" it shows zero while the typed amount stays in the draft and returns when
  // another method is chosen.
  text += method == "none" ? "0 ₫" : formatVnd(readRefundAmount(amount));
  std::string storeName = "—";
  for (const auto& [id, name] : stores) {
    if (storeId && id == *storeId) {
      if (!name.empty()) storeName = name;
      break;
    }
  }
  return text + " · nhập kho " + storeName;
}

// The tests run in order and the first that fails gives the message. The result holds either
// parameters and an empty error, or no parameters and the text to show.
ReturnDraft::Checked ReturnDraft::check() const {
  Json items = Json::array();
  for (const Json& line : lines) {
    const Decimal quantity = chosenOf(line);
    // Lines left at zero are not sent, so an empty list means that nothing was chosen.
    if (quantity > Decimal()) items.push_back({{"order_item_id", member(line, "id")}, {"quantity", quantity.json()}});
  }
  if (items.empty()) return {std::nullopt, translateText("Chọn ít nhất một dòng hàng và số lượng trả.")};
  if (!storeId) return {std::nullopt, translateText("Chọn kho nhận hàng hoàn.")};
  // With "none" the refund is zero, whatever text is still in the amount.
  const Decimal refund = method == "none" ? Decimal() : readRefundAmount(amount);
  // An amount typed by hand is not capped on entry, so the limit is applied here: 150000 for goods
  // worth 130000 is refused.
  if (refund > returnValue()) {
    return {std::nullopt,
            translateText("Tiền hoàn vượt giá trị hàng trả ({p}).", {{"p", formatVnd(returnValue())}})};
  }
  Json parameters = Json::object();
  parameters["order_id"] = member(order, "id");
  parameters["items"] = std::move(items);
  parameters["store_id"] = *storeId;
  parameters["refund_amount"] = refund.json();
  parameters["refund_method"] = method;
  parameters["refund_note"] = trimmedText(moneyNote);
  parameters["reason"] = trimmedText(reason);
  parameters["note"] = trimmedText(note);
  // The id is made once with the draft, so a second confirm after a failed call sends the same
  // one.
  parameters["client_return_id"] = returnId;
  return {std::move(parameters), ""};
}

// The row keeps no state of its own. A control reports the new quantity for the line, not a
// difference, and the owner stores it and builds a fresh row. Values are reported unchecked, as
// setLineQuantity() brings them into range.
ReturnLineRow::ReturnLineRow(const Json& line, Decimal returnable, Decimal chosen,
                             std::function<void(Decimal)> onQuantity)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6) {
  set_margin_start(12);
  set_margin_end(10);
  set_margin_top(8);
  set_margin_bottom(8);
  const bool open = returnable > Decimal();
  auto* text = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  const std::string name = returnIdText(member(line, "name"));
  auto* title = startText(name, 13, 500, open ? "qv-fg-text" : "qv-fg-muted", true);
  text->pack_start(*title, Gtk::PACK_SHRINK);
  std::string detail = returnIdText(member(line, "sku")) + " · " + formatSalesQuantity(Decimal::of(member(line, "quantity"))) +
                       " " + returnIdText(member(line, "unit")) + " × " + formatVnd(member(line, "price"));
  const Decimal returned = Decimal::of(member(line, "returned_qty"));
  if (returned > Decimal()) detail += " · đã hoàn " + formatSalesQuantity(returned);
  text->pack_start(*startText(detail, 11.5, 400, "qv-fg-muted", true), Gtk::PACK_SHRINK);
  pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
  // A line with nothing left to return ends here with a note in place of the controls, and
  // onQuantity is never called for it.
  if (!open) {
    auto* done = ui::makeText(translateText("Đã hoàn hết"), 12, 500, "qv-fg-muted");
    done->set_valign(Gtk::ALIGN_CENTER);
    pack_end(*done, Gtk::PACK_SHRINK);
    return;
  }
  // The buttons and the entry share one callback, which lives as long as the last handler that
  // holds it.
  auto report = std::make_shared<std::function<void(Decimal)>>(std::move(onQuantity));
  auto* minus = ui::makeIconButton(ui::glyph::stepDown, 18, translateText("Bớt 1") + " " + name);
  minus->set_sensitive(chosen > Decimal());
  // chosen is the value at the time the row was built. With 0.5 chosen this reports -0.5, which
  // setLineQuantity() turns into 0.
  minus->signal_clicked().connect([report, chosen] { (*report)(chosen - Decimal::whole(1)); });
  auto* field = Gtk::make_managed<Gtk::Entry>();
  field->set_width_chars(4);
  field->set_max_width_chars(6);
  field->set_alignment(0.5);
  field->set_placeholder_text("0");
  field->set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  field->set_text(chosen.isZero() ? std::string() : formatSalesQuantity(chosen));
  setAccessible(*field, translateText("Số lượng trả") + " " + name, AccessibleRole::textEntry);
  // Reported on Enter and not on each key, because a report leads to a rebuild that replaces this
  // entry.
  field->signal_activate().connect([report, field] { (*report)(Decimal::of(Json(std::string(field->get_text())))); });
  auto* of = ui::makeText("/" + formatSalesQuantity(returnable), 12, 500, "qv-fg-muted");
  of->set_valign(Gtk::ALIGN_CENTER);
  auto* plus = ui::makeIconButton(ui::glyph::stepUp, 18, translateText("Thêm 1") + " " + name);
  plus->set_sensitive(chosen < returnable);
  plus->signal_clicked().connect([report, chosen] { (*report)(chosen + Decimal::whole(1)); });
  auto* all = makeSalesButton(translateText("Tất cả"), ButtonWeight::plain, [report, returnable] { (*report)(returnable); });
  all->set_sensitive(chosen != returnable);
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{minus, field, of, plus, all}) {
    w->set_valign(Gtk::ALIGN_CENTER);
    pack_start(*w, Gtk::PACK_SHRINK);
  }
}

namespace {

// Shared by the form's builder, its handlers and the reply of the API call. The dialog pointer is
// null until showFormDialog() has returned, so it is tested before use. summary points to a label
// of the current body and is cleared on closing. The extra note lives in a text buffer here, so it
// survives a rebuild without a handler of its own.
struct ReturnState {
  ReturnState(Json order) : draft(std::move(order), session::newUuid()), extraNote(Gtk::TextBuffer::create()) {}
  ReturnDraft draft;
  Glib::RefPtr<Gtk::TextBuffer> extraNote;
  ui::FormDialog* dialog = nullptr;
  bool open = true;
  Gtk::Label* summary = nullptr;
  StoreOptions stores;
};

// Called again for each rebuild and creates all widgets anew, so input that is in neither the
// draft nor the note buffer is lost.
Gtk::Widget* buildReturnBody(const std::shared_ptr<ReturnState>& state, const std::function<void()>& rebuild) {
  ReturnDraft& draft = state->draft;
  const bool busy = state->dialog && state->dialog->busy();
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);

  column->pack_start(*returnCaption(translateText("HÀNG TRẢ")), Gtk::PACK_SHRINK);
  std::vector<Gtk::Widget*> rows;
  for (const Json& line : draft.lines) {
    rows.push_back(Gtk::make_managed<ReturnLineRow>(line, ReturnDraft::returnable(line), draft.chosenOf(line),
                                                    [state, rebuild, line](Decimal value) {
                                                      state->draft.setLineQuantity(line, value);
                                                      rebuild();
                                                    }));
  }
  column->pack_start(*ui::buildRowsCard(rows, 0, 10), Gtk::PACK_SHRINK);

  auto* value = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  value->set_margin_top(10);
  value->pack_start(*startText(translateText("Giá trị hàng trả"), 13, 400, "qv-fg-muted"), Gtk::PACK_EXPAND_WIDGET);
  value->pack_end(*ui::makeText(formatVnd(draft.returnValue()), 14, 700, "qv-fg-text"), Gtk::PACK_SHRINK);
  column->pack_start(*value, Gtk::PACK_SHRINK);

  column->pack_start(*returnCaption(translateText("NHẬP KHO")), Gtk::PACK_SHRINK);
  // Done before the list is filled, so the entry shown as active is also the store that check()
  // will send.
  draft.settleStore(state->stores);
  auto* storeLabel = Gtk::make_managed<ui::FieldLabel>(translateText("Kho nhận hàng hoàn"));
  column->pack_start(*storeLabel, Gtk::PACK_SHRINK);
  auto* stores = Gtk::make_managed<Gtk::ComboBoxText>();
  bool listed = false;
  for (const auto& [id, name] : state->stores) {
    if (draft.storeId && id == *draft.storeId) listed = true;
  }
  // No store shown until one is chosen: the hint stands in its place.
  if (!listed) stores->append("", translateText("Chọn kho"));
  for (const auto& [id, name] : state->stores) stores->append(id, name);
  stores->set_active_id(listed ? *draft.storeId : std::string());
  stores->set_sensitive(!busy && !state->stores.empty());
  setAccessible(*stores, translateText("Kho nhận hàng hoàn"), AccessibleRole::comboBox);
  // Connected after set_active_id(), whose change signal would otherwise ask for a rebuild during
  // each build, without end.
  stores->signal_changed().connect([state, stores, rebuild] {
    const std::string id = stores->get_active_id();
    // The hint row has an empty id and must not be stored as a choice.
    if (id.empty()) return;
    state->draft.storeId = id;
    // Rebuilt on a later turn: the combo box is still inside its own handler.
    Glib::signal_idle().connect_once([rebuild] { rebuild(); });
  });
  column->pack_start(*stores, Gtk::PACK_SHRINK);
  auto* storeHelp = ui::makeText(
      translateText("Tạo phiếu nhập kho hoàn và hoàn tất ngay — tồn kho cập nhật tức thì, giá vốn kế thừa lô đã xuất."),
      11.5, 400, "qv-fg-muted");
  storeHelp->set_xalign(0);
  storeHelp->set_margin_top(5);
  column->pack_start(*storeHelp, Gtk::PACK_SHRINK);

  column->pack_start(*returnCaption(translateText("HOÀN TIỀN")), Gtk::PACK_SHRINK);
  auto* methods = Gtk::make_managed<ui::WrapRow>(8, 8);
  for (const auto& [code, label] : refundMethods()) {
    auto* chip = Gtk::make_managed<ui::FilterToggleChip>(translateText(label), draft.method == code,
                                                         [state, rebuild, code = code, busy] {
                                                           // busy is the state at the time of this build, the
                                                           // same value that decides whether the chip can be
                                                           // clicked.
                                                           if (busy) return;
                                                           state->draft.method = code;
                                                           rebuild();
                                                         });
    chip->set_sensitive(!busy);
    methods->add(*chip);
  }
  column->pack_start(*methods, Gtk::PACK_SHRINK);

  // Without a refund the money fields are not built. Their texts stay in the draft and fill the
  // entries again when another method is chosen.
  if (draft.method != "none") {
    auto* amount = Gtk::make_managed<Gtk::Entry>();
    amount->set_text(draft.amount);
    amount->set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
    ui::FormTextFieldOptions amountOptions;
    const Decimal paid = draft.paidAmount();
    amountOptions.hint = paid > Decimal() ? translateText("Khách đã trả ") + formatVnd(paid)
                                          : translateText("Khách chưa trả tiền");
    // Connected after the text is set, so only the user's own edits count as typed by hand.
    amount->signal_changed().connect([state, amount] {
      state->draft.amount = amount->get_text();
      state->draft.amountByHand = true;
      // Only the summary is refreshed, as a rebuild would replace the entry while the user is
      // typing in it. The label is created further down, hence the null test.
      if (state->summary) state->summary->set_text(state->draft.summary(state->stores));
    });
    auto* moneyNote = Gtk::make_managed<Gtk::Entry>();
    moneyNote->set_text(draft.moneyNote);
    moneyNote->signal_changed().connect([state, moneyNote] { state->draft.moneyNote = moneyNote->get_text(); });
    ui::FormTextFieldOptions noteOptions;
    noteOptions.hint = translateText("Số TK / mã GD…");
    auto* pair = ui::buildFormTwoColumns(ui::buildFormTextField(*amount, translateText("Số tiền hoàn (₫)"), amountOptions),
                                         ui::buildFormTextField(*moneyNote, translateText("Ghi chú tiền"), noteOptions));
    column->pack_start(*ui::buildFormGap(12), Gtk::PACK_SHRINK);
    column->pack_start(*pair, Gtk::PACK_SHRINK);
  }

  auto* reason = Gtk::make_managed<Gtk::Entry>();
  reason->set_text(draft.reason);
  reason->signal_changed().connect([state, reason] { state->draft.reason = reason->get_text(); });
  ui::FormTextFieldOptions reasonOptions;
  reasonOptions.hint = translateText("Lỗi sản phẩm, giao sai, khách đổi ý…");
  column->pack_start(*ui::buildFormGap(12), Gtk::PACK_SHRINK);
  column->pack_start(*ui::buildFormTextField(*reason, translateText("Lý do trả hàng"), reasonOptions), Gtk::PACK_SHRINK);
  ui::FormTextFieldOptions extraOptions;
  extraOptions.lines = 2;
  column->pack_start(*ui::buildFormGap(12), Gtk::PACK_SHRINK);
  column->pack_start(*ui::buildFormTextArea(state->extraNote, translateText("Ghi chú thêm"), extraOptions),
                     Gtk::PACK_SHRINK);

  // Each build points the state at its own label, since the one from the previous body is no
  // longer the one on display.
  state->summary = ui::makeText(draft.summary(state->stores), 12.5, 500, "qv-fg-muted");
  state->summary->set_xalign(0);
  state->summary->set_line_wrap(true);
  state->summary->set_margin_top(16);
  state->summary->set_name("return-summary");
  column->pack_start(*state->summary, Gtk::PACK_SHRINK);
  return column;
}

}  // namespace

void showReturnDialog(Gtk::Widget& from, Scope& scope, const Json& order, std::function<void()> done) {
  auto state = std::make_shared<ReturnState>(order);
  // The stores are read once, when the dialog opens; rebuilds use this copy.
  state->stores = posStoreOptions(scope.read(salesSummaryProvider));
  // Held as a plain pointer by the confirm handler and the reply, so the scope has to outlive both
  // the dialog and a call still under way.
  Scope* at = &scope;
  ui::FormDialogOptions options;
  options.subtitle = translateText("Hàng trả tự nhập vào kho chọn; tiền hoàn ghi ngay trên đơn bán.");
  options.confirmLabel = translateText("Tạo đơn hoàn");
  options.confirmGlyph = ui::glyph::returnGoods;
  options.width = 620;
  // Tests the same value as summary(), so the button is enabled exactly when the summary stops
  // asking for quantities.
  options.confirmEnabled = [state] { return state->draft.returnValue() > Decimal(); };
  // The message appears on the widget the dialog was opened from, which is held by reference, so
  // whileAlive() ties the call to its lifetime.
  auto snack = whileAlive(from, [&from](const std::string& text) { ui::showSnack(from, text); });
  const std::string title = translateText("Tạo đơn hoàn · {p}", {{"p", returnIdText(member(order, "uid"))}});
  state->dialog = ui::showFormDialog(
      from, [state](std::function<void()> rebuild) { return buildReturnBody(state, rebuild); },
      ui::glyph::returnGoods,
      [state, at, snack](std::function<void(std::optional<std::string>)> finish) mutable {
        // The buffer has no change handler, so its text has to be copied into the draft before
        // check() reads it.
        state->draft.note = state->extraNote->get_text();
        ReturnDraft::Checked checked = state->draft.check();
        // A failed check ends the attempt with its message, and nothing is sent.
        if (!checked.parameters) return finish(checked.error);
        callSalesApi(*at, "create_return", std::move(*checked.parameters),
                     [state, at, snack, finish](server::Outcome outcome) mutable {
                       if (!outcome.ok()) {
                         // After closing, the failure is no longer passed on, because finish()
                         // reports to a dialog that has ended.
                         if (state->open) finish(server::errorText(*outcome.failure));
                         return;
                       }
                       // Comes before the test of open: the return has been created even if the
                       // dialog was closed in the meantime, so the sales views have to reload
                       // either way.
                       bumpSalesRefresh(*at);
                       // Left from outside while it was sent: nothing more to tell.
                       if (!state->open) return;
                       const Json& message = member(outcome.value, "message");
                       // The server's own message is preferred, and the fixed text is used only
                       // when the answer has none.
                       snack(message.is_null() ? std::string("Đã tạo đơn hoàn") : jsonTextForm(message));
                       // No text means success here, unlike the calls above that pass an error.
                       finish(std::nullopt);
                     });
      },
      title, options,
      [state, done = std::move(done)](bool saved) {
        // Runs when the dialog closes, saved or not. A reply still to come sees open as false, and
        // the label pointer is cleared because its widget goes with the dialog. The caller's done
        // is called only after a successful save.
        state->open = false;
        state->summary = nullptr;
        if (saved && done) done();
      });
}

}  // namespace qv::sales
