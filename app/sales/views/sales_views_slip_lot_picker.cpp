/*
 * Divides the needed quantity of one slip line over batches and sends that division to the server.
 * The constructor shows a spinner and asks for "pick_plan"; planArrived stores the answer, takes
 * the starting choice from it and has buildPlan put the totals, the bar and the batch rows in the
 * spinner's place. From then on choice_ is the record of what is picked: ticks, typed text and the
 * FIFO split write to it, and refresh brings the ticks, totals and buttons in line with it.
 * confirm sends choice_ and finishes with true only on a good outcome; a refusal or a failed call
 * leaves the dialog open with the error shown.
 */
#include "app/sales/views/sales_views_slip_lot_picker.h"

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>

#include <algorithm>
#include <utility>

#include "app/core/core_desktop_json.h"
#include "app/core/core_translate.h"
#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/views/sales_views_slip_line_card.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

namespace {

using core::translateText;

constexpr int kPickerMaxWidth = 640;
constexpr int kPickerWindowMargin = 60;
// What the header, totals and buttons take of the picker's height besides the batch list.
constexpr int kPickerChrome = 300;
// Floor for the height cap of the batch list. It takes over once the parent window is lower than
// 500, since 500 - 60 - 300 = 140.
constexpr int kLotListMinHeight = 140;


ui::AppColor lotPickedColour(bool meets) { return meets ? ui::status::success : ui::status::warning; }

}  // namespace

// The scope is kept as a bare pointer and used again by confirm, so it must outlive the dialog.
LotPicker::LotPicker(Gtk::Window* parent, Scope& scope, std::string orderId, Json line, Done done)
    : AnswerDialog(std::move(done), false), scope_(&scope), orderId_(std::move(orderId)), line_(std::move(line)) {
  ui::prepareModalWindow(*this, parent);
  const std::string title = translateText("Chọn lô xuất kho");
  setAccessible(*this, title, AccessibleRole::dialog);
  Gtk::Box* column = addDialogColumn(*this, kPickerMaxWidth, 10);
  // The compact buttons of the sales section, whose screens open these dialogs.
  ui::compactButtonTheme(*this);

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  titles->pack_start(*startText(title, 16, 700), Gtk::PACK_SHRINK);
  titles->pack_start(*startText(jsonTextForm(member(line_, "product_name")), 12.5, 400, "qv-fg-muted", true), Gtk::PACK_SHRINK);
  header->pack_start(*titles, Gtk::PACK_EXPAND_WIDGET);
  Gtk::Button* close = ui::makeIconButton(ui::glyph::close, 18, translateText("Đóng"));
  close->set_valign(Gtk::ALIGN_START);
  close->signal_clicked().connect([this] { finish(false); });
  header->pack_end(*close, Gtk::PACK_SHRINK);
  column->pack_start(*header, Gtk::PACK_SHRINK);

  body_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  body_->pack_start(*ui::buildCentredSpinner(), Gtk::PACK_SHRINK);
  column->pack_start(*body_, Gtk::PACK_EXPAND_WIDGET);

  errorLine_ = ui::makeColouredText("", 12.5, 500, ui::status::alert, false);
  errorLine_->set_xalign(0);
  errorLine_->set_line_wrap(true);
  // Keeps the show_all below from revealing an empty error line; refresh alone shows and hides it.
  errorLine_->set_no_show_all(true);
  column->pack_start(*errorLine_, Gtk::PACK_SHRINK);
  column->pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // The warehouse's own name for the split, in every language.
  fifo_ = makeSlipButton(ui::glyph::lotFifo, "Chia FIFO", ButtonWeight::plain, [this] { splitFifo(); });
  buttons->pack_start(*fifo_, Gtk::PACK_SHRINK);
  Gtk::Button* cancel = ui::buildDialogCancelButton([this] { finish(false); });
  confirm_ = makeSlipBusyButton(ui::glyph::check, translateText("Xác nhận lô"), [this] { confirm(); });
  buttons->pack_end(*confirm_.button, Gtk::PACK_SHRINK);
  buttons->pack_end(*cancel, Gtk::PACK_SHRINK);
  column->pack_start(*buttons, Gtk::PACK_SHRINK);
  column->show_all();
  // Needs errorLine_, fifo_ and confirm_ to exist, as refresh uses them unchecked. With no plan
  // yet it disables both the FIFO and the confirm button.
  refresh();

  Json params = {{"order_id", orderId_}, {"order_item_id", member(line_, "order_item_id")}};
  // whileAlive guards the callback because it captures this and the dialog can be gone before the
  // answer comes.
  callSalesApi(scope, "pick_plan", std::move(params),
               whileAlive(*this, [this](server::Outcome outcome) { planArrived(std::move(outcome)); }));
}

LotPicker::~LotPicker() { answerIfUnfinished(); }

// Zero until the plan has arrived, so callers that divide by it must check first, as the bar does.
Decimal LotPicker::needQuantity() const { return plan_ ? planNeed(*plan_) : Decimal(); }

ui::AppColor LotPicker::pickedTextColour() const { return lotPickedColour(choice_.meets(needQuantity())); }

// Before the plan is here planUnit gets an empty object, which leaves the line as its only source.
std::string LotPicker::unitText() const { return planUnit(plan_.value_or(Json::object()), line_); }

void LotPicker::planArrived(server::Outcome outcome) {
  // The dialog can be closed with the answer still on its way, and a late plan must not rebuild
  // it.
  if (finished()) return;
  if (!outcome.ok()) {
    error_ = server::errorText(*outcome.failure);
    refresh();
    return;
  }
  const Json& plan = member(outcome.value, "plan");
  // Copied, because plan refers into outcome, which ends with this call. An answer without an
  // object under "plan" still counts as arrived, and buildPlan then runs on an empty plan.
  plan_ = plan.is_object() ? plan : Json::object();
  // The picker opens on the server's own allocation and chooses nothing by itself.
  choice_ = LotChoice::fromPlan(*plan_);
  // Must come before refresh: buildPlan leaves the picked text blank and the boxes unticked, and
  // refresh fills both from choice_.
  buildPlan();
  refresh();
}

void LotPicker::buildPlan() {
  clearAll(*body_);
  // The map holds bare pointers to widgets inside body_, so it has to be emptied together with it.
  rows_.clear();
  const Json& plan = *plan_;
  const Json figures = planStockFigures(plan);
  const std::string unit = unitText();

  auto* totals = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  pickedText_ = ui::makeColouredText("", 13, 600, ui::status::warning, false);
  pickedText_->set_name("lot-picked");
  pickedText_->set_xalign(0);
  totals->pack_start(*pickedText_, Gtk::PACK_SHRINK);
  Gtk::Label* stock = startText(translateText("Tồn kho này {p} · toàn hệ thống {p2}",
                                              {{"p", formatSalesQuantity(Decimal::of(member(figures, "available_store")))},
                                               {"p2", formatSalesQuantity(Decimal::of(member(figures, "available_total")))}}),
                                12, 400, "qv-fg-muted", true);
  stock->set_xalign(1);
  totals->pack_end(*stock, Gtk::PACK_EXPAND_WIDGET);
  body_->pack_start(*totals, Gtk::PACK_SHRINK);

  bar_ = Gtk::make_managed<Gtk::DrawingArea>();
  bar_->set_size_request(-1, 4);
  // Works out the share anew at each draw, so refresh only has to queue a redraw after choice_
  // changes.
  bar_->signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) {
    const double width = bar_->get_allocated_width();
    const Decimal need = needQuantity();
    // A need of 0 gives an empty bar instead of a division by zero. With a need of 20, picking 5
    // fills 0.25 of the width, and picking 25 gives 1.25, which is clamped to 1 so the fill stays
    // inside the track.
    const double share =
        need > Decimal() ? std::clamp(pickedTotal().toDouble() / need.toDouble(), 0.0, 1.0) : 0.0;
    ui::setSource(cr, ui::AppPalette::of(*bar_).softFill);
    ui::roundedRect(cr, 0, 0, width, 4, 2);
    cr->fill();
    ui::setSource(cr, pickedTextColour());
    ui::roundedRect(cr, 0, 0, width * share, 4, 2);
    cr->fill();
    return true;
  });
  body_->pack_start(*bar_, Gtk::PACK_SHRINK);

  if (const std::string shortage = shortageText(plan, unit); !shortage.empty()) {
    auto* box = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 0,
        [](const ui::AppPalette&) { return ui::BoxDecoration{ui::status::alert.withOpacity(0.07), ui::status::clear, 0, 8}; },
        ui::Padding{10, 8, 10, 8});
    Gtk::Label* said = ui::makeColouredText(shortage, 12.5, 500, ui::status::alert, false);
    said->set_line_wrap(true);
    said->set_xalign(0);
    box->content().pack_start(*said, Gtk::PACK_SHRINK);
    body_->pack_start(*box, Gtk::PACK_SHRINK);
  }
  body_->pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);

  const std::vector<Json> lots = core::jsonMapList(member(plan, "lots"));
  if (lots.empty()) {
    // The server's own reason for an empty list goes before the general sentence.
    const std::string reason = jsonTextForm(member(plan, "lots_empty_reason"));
    Gtk::Label* empty = ui::makeText(reason.empty() ? translateText("Không có lô còn hàng tại kho này.") : reason, 13, 400,
                                     "qv-fg-muted", false);
    empty->set_line_wrap(true);
    empty->set_justify(Gtk::JUSTIFY_CENTER);
    empty->set_margin_top(16);
    empty->set_margin_bottom(16);
    body_->pack_start(*empty, Gtk::PACK_SHRINK);
  } else {
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    for (std::size_t i = 0; i < lots.size(); ++i) {
      if (i > 0) list->pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
      list->pack_start(*buildLotRow(lots[i]), Gtk::PACK_SHRINK);
    }
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    // The list is as high as its rows until it reaches the cap set below, and scrolls from there
    // on.
    scroller->set_propagate_natural_height(true);
    int windowWidth = 0, windowHeight = 800;
    if (const Gtk::Window* parent = get_transient_for()) parent->get_size(windowWidth, windowHeight);
    // A parent 900 high leaves 900 - 60 - 300 = 540 for the list; one 450 high would leave 90, so
    // the floor of 140 applies. Without a parent the preset 800 gives 440.
    scroller->set_max_content_height(std::max(kLotListMinHeight, windowHeight - kPickerWindowMargin - kPickerChrome));
    scroller->add(*list);
    body_->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  }
  body_->show_all();
  // Comes after show_all because GTK gives hidden widgets no space. The dialog was first laid out
  // around the spinner and has to be fitted again to the rows.
  if (Gtk::Widget* content = get_child()) fitDialogHeight(*this, *content, kPickerMaxWidth);
}

// The batch id ties together the row in rows_, the quantity in choice_ and the names of the two
// widgets. The handlers capture this id and not the batch, because the list in buildPlan that the
// batch belongs to is gone by the time they run.
Gtk::Widget* LotPicker::buildLotRow(const Json& lot) {
  const std::string id = lotId(lot);
  const std::string unit = unitText();
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_margin_top(8);
  row->set_margin_bottom(8);
  std::string title = jsonTextForm(member(lot, "import_uid"));
  if (title.empty()) title = jsonTextForm(member(lot, "label"));

  auto* tick = Gtk::make_managed<Gtk::CheckButton>();
  tick->set_name("lot-tick-" + id);
  setAccessible(*tick, title, AccessibleRole::checkBox);
  tick->set_valign(Gtk::ALIGN_CENTER);
  tick->signal_toggled().connect([this, id] { ticked(id); });
  row->pack_start(*tick, Gtk::PACK_SHRINK);

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column->pack_start(*startText(title, 13, 600, "", true), Gtk::PACK_SHRINK);
  std::string details = translateText("Nhập {p}", {{"p", jsonTextForm(member(lot, "imported_at"))}});
  // Skips blank parts, so a batch without a store name does not show two separators in a row.
  const auto add = [&details](const std::string& part) {
    if (!trimmedText(part).empty()) details += " · " + part;
  };
  add(jsonTextForm(member(lot, "store_name")));
  // The stock packing label keeps the warehouse's own prefix.
  if (const std::string specs = jsonTextForm(member(lot, "stock_specs_label")); !specs.empty()) add("QC " + specs);
  add(translateText("còn {p} {unit}", {{"p", formatSalesQuantity(lotRemaining(lot))}, {"unit", unit}}));
  Gtk::Label* detail = startText(details, 11.5, 400, "qv-fg-muted", false);
  detail->set_line_wrap(true);
  column->pack_start(*detail, Gtk::PACK_SHRINK);
  row->pack_start(*column, Gtk::PACK_EXPAND_WIDGET);

  auto* field = Gtk::make_managed<Gtk::Entry>();
  field->set_name("lot-qty-" + id);
  setAccessibleName(*field, title);
  field->set_placeholder_text("0");
  field->set_width_chars(7);
  field->set_alignment(1);
  field->set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  field->set_valign(Gtk::ALIGN_CENTER);
  ui::installAllowedCharacters(*field, ".,");
  // Set before the handler is connected. Otherwise filling in a quantity would call typed, whose
  // rows_.at(id) throws because the row is only entered in the map at the end of this method.
  field->set_text(lotFieldText(choice_.quantityOf(id)));
  field->signal_changed().connect([this, id] { typed(id); });
  row->pack_start(*field, Gtk::PACK_SHRINK);
  Gtk::Label* suffix = ui::makeText(unit, 12, 400, "qv-fg-muted", false);
  suffix->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*suffix, Gtk::PACK_SHRINK);
  rows_[id] = LotRow{lot, tick, field};
  return row;
}

// Changes one batch from code and brings its field, tick and the totals along. An id without a row
// still changes choice_; only the field is skipped.
void LotPicker::setLotQuantity(const std::string& lotId, Decimal quantity) {
  choice_.set(lotId, quantity);
  if (auto it = rows_.find(lotId); it != rows_.end()) {
    const std::string shown = lotFieldText(quantity);
    if (it->second.field->get_text() != shown) {
      // set_text emits the changed signal, and without the flag typed would read the formatted
      // text back into choice_. It is a plain flag and not a counter, so guarded stretches must
      // not nest: the inner one would clear it too early.
      syncing_ = true;
      it->second.field->set_text(shown);
      syncing_ = false;
    }
  }
  refresh();
}

void LotPicker::splitFifo() {
  if (!plan_) return;
  // Goes through setLotQuantity for each batch of the split, so the fields and ticks follow the
  // new numbers.
  for (const auto& [id, take] : LotChoice::fifoSplit(needQuantity(), member(*plan_, "lots"))) setLotQuantity(id, take);
}

void LotPicker::ticked(const std::string& lotId) {
  // refresh sets the boxes itself; only a click by the user may change the quantity.
  if (syncing_) return;
  const LotRow& row = rows_.at(lotId);
  if (!row.tick->get_active()) return setLotQuantity(lotId, Decimal());
  // The box stands for the batch's own quantity, which is 0 while it is unticked.
  LotChoice others = choice_;
  others.set(lotId, Decimal());
  // Worked out on a copy, so choice_ changes in one place only. Should the result be 0, the
  // refresh inside setLotQuantity unticks the box again.
  setLotQuantity(lotId, others.tickQuantity(lotRemaining(row.lot), needQuantity()));
}

// Writes to choice_ directly, because setLotQuantity would rewrite the field under the user's
// cursor. Typing 50 for a batch with 30 left shows 50 in the field while the totals count 30.
void LotPicker::typed(const std::string& lotId) {
  if (syncing_) return;
  const LotRow& row = rows_.at(lotId);
  // The field keeps what was typed; the choice holds at most what the batch has left.
  choice_.set(lotId, typedLotQuantity(row.field->get_text(), lotRemaining(row.lot)));
  refresh();
}

void LotPicker::confirm() {
  // The method is public, so it can't rely on the disabled button: a call without a plan, or
  // during a running confirmation, does nothing.
  if (!plan_ || busy_) return;
  // Checked here before any request; a refused choice shows its reason and leaves busy_ false, so
  // the user can correct it at once.
  if (std::optional<std::string> refusal = choice_.refusal(needQuantity(), unitText())) {
    error_ = std::move(refusal);
    refresh();
    return;
  }
  busy_ = true;
  error_.reset();
  refresh();
  Json params = {{"order_id", orderId_}, {"order_item_id", member(line_, "order_item_id")}, {"lines", choice_.confirmLines()}};
  callSalesApi(*scope_, "confirm_pick", std::move(params), whileAlive(*this, [this](server::Outcome outcome) {
                 if (finished()) return;
                 // busy_ stays true on success, so no second confirmation can start while the
                 // dialog closes.
                 if (outcome.ok()) return finish(true);
                 error_ = server::errorText(*outcome.failure);
                 // Gives the button back after a failure; choice_ is untouched and can be sent
                 // again.
                 busy_ = false;
                 refresh();
               }));
}

// Can run in any state of the dialog. The picked text and the bar exist only after buildPlan and
// are checked for null.
void LotPicker::refresh() {
  const Decimal need = needQuantity();
  if (pickedText_) {
    pickedText_->set_text(translateText("Đã chọn {p} / {p2} {unit}", {{"p", formatSalesQuantity(pickedTotal())},
                                                                      {"p2", formatSalesQuantity(need)},
                                                                      {"unit", unitText()}}));
    ui::setTextColour(*pickedText_, pickedTextColour());
  }
  if (bar_) bar_->queue_draw();
  // set_active emits toggled when the state changes. Typing 5 for an unticked batch ticks its box
  // here, and without the flag ticked would replace the 5 with its own quantity.
  syncing_ = true;
  for (auto& [id, row] : rows_) row.tick->set_active(choice_.quantityOf(id) > Decimal());
  syncing_ = false;
  // An error stays visible through later edits until a confirm gets past the refusal check.
  errorLine_->set_text(error_.value_or(""));
  errorLine_->set_visible(error_.has_value());
  // The split needs at least one batch, while confirming needs only a plan and no running call.
  fifo_->set_sensitive(plan_ && !core::jsonMapList(member(*plan_, "lots")).empty());
  confirm_.button->set_sensitive(plan_ && !busy_);
  confirm_.setBusy(busy_);
}

}  // namespace qv::sales
