/*
 * Shows one export slip in a modal dialog, where batches are confirmed for its lines and the slip
 * itself is confirmed or cancelled through the sales API. It opens on the given row, and load then
 * puts the full answer in view_.slip, which shownSlip prefers. redrawLines feeds a virtual list
 * whose rows point into that slip; redrawChrome rebuilds header, banner, error line and buttons.
 * Requests change view_ first and redraw after, while showBusy only switches buttons already
 * drawn. An answer may come after the dialog has gone, so callbacks check for that before touching
 * it.
 */
#include "app/sales/views/sales_views_slip_dialog.h"

#include <gtkmm/separator.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "app/core/core_desktop_json.h"
#include "app/core/core_translate.h"
#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_session.h"
#include "app/sales/state/sales_slip_rules.h"
#include "app/sales/views/sales_views_cart_controls.h"
#include "app/sales/views/sales_views_slip_line_card.h"
#include "app/sales/views/sales_views_slip_lot_picker.h"
#include "app/sales/views/sales_views_web_link.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

namespace {

using core::translateText;

constexpr int kSlipDialogMaxWidth = 820;
constexpr int kSlipWindowMargin = 48;
// What the header, banner, error line and buttons take of the dialog's height besides the lines.
constexpr int kSlipDialogChrome = 260;
// The floor for the list's height, so a small parent window still leaves about one card in view.
constexpr int kSlipLinesMinHeight = 160;
constexpr int kSlipCardGap = 8;
// A card's height before it is measured: its rows and the gap below it, then the batches' box
// with one row a batch.
constexpr int kSlipCardEstimate = 132;
constexpr int kSlipLotBoxEstimate = 16;
constexpr int kSlipLotRowEstimate = 20;
// Below this dialog width the hint goes above the buttons instead of between them.
constexpr int kSlipHintBesideButtons = 700;


Gtk::Widget* slipBand(char32_t glyph, const std::string& said, const ui::AppColor& colour) {
  // The colour is captured by value because the painter runs on later draws, long after this
  // call's reference has ended.
  auto* band = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 8,
      [colour](const ui::AppPalette&) { return ui::BoxDecoration{colour.withOpacity(0.08), ui::status::clear, 0, 8}; },
      ui::Padding{12, 8, 12, 8});
  band->content().pack_start(*ui::makeColouredIcon(glyph, 16, colour), Gtk::PACK_SHRINK);
  Gtk::Label* label = ui::makeColouredText(said, 12.5, 500, colour, false);
  label->set_line_wrap(true);
  label->set_xalign(0);
  band->content().pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
  return band;
}

// The maps of a list in place (jsonMapList without the copies): a slip's lines and their batches
// are read once per reload, and a slip may hold hundreds of them.
std::vector<const Json*> mapsIn(const Json& value) {
  std::vector<const Json*> maps;
  if (value.is_null()) return maps;
  // Anything else fails as jsonMapList fails.
  if (!value.is_array()) {
    (void)core::jsonMapList(value);
    return maps;
  }
  maps.reserve(value.size());
  for (const Json& element : value) {
    if (element.is_object()) maps.push_back(&element);
  }
  return maps;
}

}  // namespace

// Any state other than confirmed or cancelled, a missing one included, counts as waiting; only
// that case differs between the dialog and other places.
ui::AppColor slipStateColour(const Json& slip, bool inDialog) {
  const std::string state = jsonTextForm(member(slip, "state"));
  if (state == "confirmed") return ui::status::success;
  if (state == "cancelled") return ui::status::alert;
  return inDialog ? ui::status::warning : ui::status::waiting;
}

// False until the summary has loaded, so the warehouse buttons stay away rather than show and then
// vanish.
bool canConfirmWarehouse(Scope& scope) {
  const std::optional<Json> summary = scope.read(salesSummaryProvider);
  return summary && isTrue(member(member(*summary, "perms"), "confirm_warehouse"));
}

// Builds the fixed frame once; later redraws only refill header_, banner_, lines_ and buttons_.
// context is kept twice: contextWidget_ to reach the widget, and context_ to tell whether it still
// exists, since it may go before the dialog does.
ExportSlipDialog::ExportSlipDialog(Gtk::Window* parent, Gtk::Widget& context, Scope& scope, Json row, Done done)
    : AnswerDialog(std::move(done), false),
      scope_(&scope),
      context_(context),
      contextWidget_(&context),
      row_(std::move(row)) {
  ui::prepareModalWindow(*this, parent);
  setAccessible(*this, translateText("Phiếu {p}", {{"p", jsonTextForm(member(row_, "uid"))}}), AccessibleRole::dialog);
  Gtk::Box* column = addDialogColumn(*this, kSlipDialogMaxWidth, 10);
  // Message bars of a line's failure show over the dialog itself.
  remove();
  auto* host = Gtk::make_managed<ui::MessageBarHost>();
  host->add(*column);
  add(*host);
  barHost_ = host;
  // The compact buttons of the sales section, whose screens open these dialogs.
  ui::compactButtonTheme(*this);
  // 900 stands in for the window height when there is no parent: 900 - 48 - 260 leaves 592 px for
  // the lines. A parent 400 px high would leave 92, which is raised to 160.
  int windowWidth = 0, windowHeight = 900;
  if (parent) parent->get_size(windowWidth, windowHeight);
  linesHeight_ = std::max(kSlipLinesMinHeight, windowHeight - kSlipWindowMargin - kSlipDialogChrome);

  header_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*header_, Gtk::PACK_SHRINK);
  banner_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*banner_, Gtk::PACK_SHRINK);
  column->pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  // A slip may hold hundreds of lines: only the cards near the view are built.
  lines_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  VirtualListRows rows;
  // A slot is an empty box that bind fills, so one slot can serve different lines in turn. The gap
  // sits on the slot and is part of the estimated height.
  rows.create = [](int) -> Gtk::Widget* {
    auto* slot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    slot->set_margin_bottom(kSlipCardGap);
    return slot;
  };
  rows.bind = [this](Gtk::Widget& widget, std::size_t index) {
    auto& slot = static_cast<Gtk::Box&>(widget);
    // The slot may still hold the card of another line, which has to go before the new one is
    // added.
    clearAll(slot);
    // The list may ask for an index that the current slip no longer has; the slot then stays
    // empty.
    if (index >= shownLines_.size()) return;
    slot.pack_start(*buildLineCard(*shownLines_[index], static_cast<int>(index) + 1), Gtk::PACK_SHRINK);
    slot.show_all();
  };
  rows.estimateHeight = [this](std::size_t index) { return estimatedLineHeight(index); };
  rows.idOf = [this](std::size_t index) { return index < shownLines_.size() ? slipLineId(*shownLines_[index]) : ""; };
  lineList_ = Gtk::make_managed<VirtualList>(0, std::move(rows));
  lineList_->setAccessibleName(translateText("Phiếu {p}", {{"p", jsonTextForm(member(row_, "uid"))}}));
  lineScroller_ = Gtk::make_managed<Gtk::ScrolledWindow>();
  lineScroller_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  lineScroller_->add(*lineList_);
  // Keeps host->show_all() below from showing the empty list beside the spinner; redrawLines shows
  // it once there is something to list.
  lineScroller_->set_no_show_all(true);
  lines_->pack_start(*lineScroller_, Gtk::PACK_EXPAND_WIDGET);
  column->pack_start(*lines_, Gtk::PACK_EXPAND_WIDGET);
  errorLine_ = ui::makeColouredText("", 12.5, 500, ui::status::alert, false);
  errorLine_->set_name("slip-error");
  errorLine_->set_xalign(0);
  errorLine_->set_line_wrap(true);
  // Without this, show_all would bring up an empty error line; redrawChrome alone decides whether
  // it is visible.
  errorLine_->set_no_show_all(true);
  column->pack_start(*errorLine_, Gtk::PACK_SHRINK);
  column->pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  buttons_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  column->pack_start(*buttons_, Gtk::PACK_SHRINK);
  // Draws before load is called, so the dialog opens with the row's header and a spinner instead
  // of blank areas.
  redraw();
  host->show_all();
  load();
}

ExportSlipDialog::~ExportSlipDialog() { answerIfUnfinished(); }

// The reference is good only until view_.slip is replaced, so it must not be kept across a
// request.
const Json& ExportSlipDialog::shownSlip() const { return view_.slip ? *view_.slip : row_; }

// The loaded slip's order_id wins; when it is missing or null, the row's is used.
std::string ExportSlipDialog::orderId() const {
  if (view_.slip) {
    if (const Json& id = member(*view_.slip, "order_id"); !id.is_null()) return jsonTextForm(id);
  }
  return jsonTextForm(member(row_, "order_id"));
}

// Asks for the slip again and redraws everything. On failure the slip shown before stays and the
// error appears below it; then runs in both cases, but not once the dialog has finished.
void ExportSlipDialog::load(std::function<void()> then) {
  callSalesApi(*scope_, "export_slip", {{"slip_id", member(row_, "id")}},
               whileAlive(*this, [this, then = std::move(then)](server::Outcome outcome) {
                 if (finished()) return;
                 if (outcome.ok()) {
                   // Taken over, not copied: a slip may hold hundreds of lines.
                   Json answer = std::move(outcome.value);
                   // Accepts the slip either wrapped under "slip" or as the whole answer. The end
                   // iterator covers an answer that is not an object, on which find must not be
                   // called.
                   const auto slip = answer.is_object() ? answer.find("slip") : answer.end();
                   if (slip != answer.end() && slip->is_object()) {
                     // From here shownLines_ points into the replaced slip, so redrawLines has to
                     // run before the list binds or measures a row.
                     view_.slip = std::move(*slip);
                   } else {
                     view_.slip = std::move(answer);
                   }
                   // A good answer leaves no old failure beside it.
                   view_.error.reset();
                 } else {
                   view_.error = server::errorText(*outcome.failure);
                 }
                 // What then changes is drawn with the answer, in one go.
                 redrawLines();
                 // Runs before redrawChrome so that its changes reach the new buttons:
                 // confirmAllLots clears busy here, and the buttons are then built enabled.
                 if (then) then();
                 redrawChrome();
               }));
}

// Sends confirm_export_slip or cancel_export_slip. Success closes the dialog with true and shows
// the message on the widget that opened it; failure keeps the dialog open with the error shown and
// the buttons usable again.
void ExportSlipDialog::runExportSlipAction(const std::string& action, const std::string& successText) {
  view_.busy = true;
  showBusy();
  // Copied out of the dialog because the callback needs the scope even when this no longer exists.
  Scope* scope = scope_;
  WidgetGuard guard(*this);
  callSalesApi(*scope_, action, {{"slip_id", member(row_, "id")}}, [this, scope, guard, successText](server::Outcome outcome) {
    // The change stands even when the dialog went meanwhile: every sales view loads again.
    if (outcome.ok()) bumpSalesRefresh(*scope);
    // Nothing above this line in the callback may use a member; the guard has to be tested before
    // finished(), which reads the dialog.
    if (!guard.alive() || finished()) return;
    view_.busy = false;
    if (!outcome.ok()) {
      view_.error = server::errorText(*outcome.failure);
      redrawChrome();
      return;
    }
    view_.error.reset();
    // Both are copied to locals before finish, so that nothing after it depends on the dialog
    // still being there.
    const WidgetGuard context = context_;
    Gtk::Widget* told = contextWidget_;
    finish(true);
    if (context.alive()) ui::showSnack(*told, successText);
  });
}

// Confirms the planned batches of one line in two requests: pick_plan gives the plan, and its
// lines go back with confirm_pick. The line counts as busy in pickingLines from the first request
// to the end. done gets true only when confirm_pick succeeded, and is not called if the dialog has
// closed meanwhile. The slip is not reloaded here; that is left to the caller.
void ExportSlipDialog::confirmPlannedLots(const Json& line, std::function<void(bool)> done) {
  const std::string id = slipLineId(line);
  const std::string name = jsonTextForm(member(line, "product_name"));
  // Entered before redrawLine, which reads this set. A card built later by scrolling reads it too,
  // in buildLineCard, so the busy state survives a card being rebuilt.
  view_.pickingLines.insert(id);
  redrawLine(id);
  Scope* scope = scope_;
  WidgetGuard guard(*this);
  Json key = {{"order_id", orderId()}, {"order_item_id", id}};
  // The line's end, told only while the dialog is open: its message on failure, then done.
  auto ended = std::make_shared<std::function<void(std::optional<std::string>)>>(
      [this, guard, id, name, done](std::optional<std::string> failure) {
        if (!guard.alive() || finished()) return;
        if (failure) ui::showSnack(*barHost_, name + ": " + *failure);
        view_.pickingLines.erase(id);
        redrawLine(id);
        if (done) done(!failure);
      });
  // Captures the scope and the key but not the dialog, so a plan that arrives after closing is
  // still sent on; only ended looks at the dialog.
  callSalesApi(*scope, "pick_plan", key, [scope, key, ended](server::Outcome outcome) {
    if (!outcome.ok()) return (*ended)(server::errorText(*outcome.failure));
    const Json& answer = member(outcome.value, "plan");
    const Json plan = answer.is_object() ? answer : Json::object();
    Json lines = plannedPickLines(plan);
    // An empty plan counts as a failure with its own text, and no confirm_pick is sent.
    if (lines.empty()) return (*ended)(noPlannedLotsText(plan));
    Json params = key;
    params["lines"] = std::move(lines);
    callSalesApi(*scope, "confirm_pick", std::move(params), [ended](server::Outcome confirmed) {
      (*ended)(confirmed.ok() ? std::nullopt : std::optional<std::string>(server::errorText(*confirmed.failure)));
    });
  });
}

// Confirms every line that is not yet picked, then reloads once. A line that fails shows its
// message and the chain goes on, so with 5 lines and 1 failure the closing message says 4. With
// nothing to confirm it goes straight to the reload.
void ExportSlipDialog::confirmAllLots() {
  view_.busy = true;
  showBusy();
  // Holds copies of the lines, not pointers: an answer that arrives during the chain would replace
  // the slip they come from. Lines without an id are left out, as they cannot be named in a
  // request.
  auto pending = std::make_shared<std::vector<Json>>();
  if (view_.slip) {
    for (const Json* line : mapsIn(member(*view_.slip, "lines"))) {
      if (!isTrue(member(*line, "pick_confirmed")) && !slipLineId(*line).empty()) pending->push_back(*line);
    }
  }
  auto confirmed = std::make_shared<int>(0);
  auto next = std::make_shared<std::function<void(std::size_t)>>();
  // Strictly one line after the other; the weak hold lets the chain go with its last step.
  std::weak_ptr<std::function<void(std::size_t)>> weakNext = next;
  *next = [this, pending, confirmed, weakNext](std::size_t at) {
    if (at < pending->size()) {
      // The function is running, so the lock succeeds; the callback's strong hold then keeps the
      // chain alive until the line has ended. Capturing next itself in the function would make it
      // own itself and never be freed.
      auto step = weakNext.lock();
      confirmPlannedLots((*pending)[at], [confirmed, step, at](bool ok) {
        if (ok) ++*confirmed;
        (*step)(at + 1);
      });
      return;
    }
    // Busy is cleared only after the reload, successful or not, so the buttons stay disabled for
    // the whole chain.
    load([this, confirmed] {
      view_.busy = false;
      if (*confirmed > 0) {
        ui::showSnack(*barHost_, translateText("Đã xác nhận lô cho {n} dòng", {{"n", std::to_string(*confirmed)}}));
      }
    });
  };
  (*next)(0);
}

// Reloads only when the picker confirmed something. The dialog can close before the picker
// answers, hence whileAlive.
void ExportSlipDialog::openLotPicker(const Json& line) {
  auto* picker = new LotPicker(this, *scope_, orderId(), line, whileAlive(*this, [this](bool confirmed) {
                                 if (confirmed && !finished()) load();
                               }));
  picker->present();
}

void ExportSlipDialog::redraw() {
  redrawLines();
  redrawChrome();
}

void ExportSlipDialog::showBusy() {
  // Each entry switches one drawn button, so the busy state changes without rebuilding the row or
  // moving the focus.
  for (const auto& show : busyParts_) show(view_.busy);
}

void ExportSlipDialog::redrawChrome() {
  const Json& slip = shownSlip();
  // The entries hold raw pointers to the buttons destroyed below, so they must go first;
  // buildButtons adds those of the new ones.
  busyParts_.clear();
  clearAll(*header_);
  header_->pack_start(*buildHeader(), Gtk::PACK_SHRINK);
  clearAll(*banner_);
  if (const SlipBanner banner = slipBanner(slip); banner.shown) {
    banner_->pack_start(*slipBand(banner.ready ? ui::glyph::cardApproved : ui::glyph::info, banner.text,
                                  banner.ready ? ui::status::success : ui::status::warning),
                        Gtk::PACK_SHRINK);
  }
  errorLine_->set_text(view_.error.value_or(""));
  errorLine_->set_visible(view_.error.has_value());
  clearAll(*buttons_);
  buttons_->pack_start(*buildButtons(), Gtk::PACK_EXPAND_WIDGET);
  header_->show_all();
  banner_->show_all();
  buttons_->show_all();
  // Comes last, when the new content is in place and shown, because the height depends on it.
  fitDialogHeight(*this, *barHost_, kSlipDialogMaxWidth);
}

void ExportSlipDialog::redrawLines() {
  const Json& slip = shownSlip();
  // Removes an earlier spinner but keeps the scroller, which is built once and reused with its
  // list.
  for (Gtk::Widget* child : lines_->get_children()) {
    if (child != lineScroller_) gtk_widget_destroy(child->gobj());
  }
  // The spinner is only for the first load. If that fails, the lines of the row are drawn instead,
  // if it has any; later loads keep the old lines in view.
  if (!view_.slip && !view_.error) {
    lineScroller_->hide();
    lines_->pack_start(*ui::buildCentredSpinner(), Gtk::PACK_SHRINK);
    lines_->show_all();
    return;
  }
  // Set before the list is reset, since the cards it builds read this value.
  shownPending_ = slipIsPending(slip);
  // The lines point into the shown slip, which stays until the next answer is drawn.
  shownLines_ = mapsIn(member(slip, "lines"));
  lineIndex_.clear();
  std::int64_t estimated = 0;
  for (std::size_t i = 0; i < shownLines_.size(); ++i) {
    // Lets redrawLine find a card by id. Lines without an id get no entry, and if two share an id
    // the later one is found.
    if (const std::string id = slipLineId(*shownLines_[i]); !id.empty()) lineIndex_[id] = i;
    estimated += estimatedLineHeight(i);
  }
  lineList_->reset(shownLines_.size());
  // As tall as the cards want, up to what the window leaves.
  lineScroller_->set_min_content_height(static_cast<int>(std::min<std::int64_t>(estimated, linesHeight_)));
  lineScroller_->show();
  // The scroller is left out of show_all, and its child with it, so the list needs its own call.
  lineList_->show();
}

// A line with 3 batches is estimated at 132 + 16 + 3 * 20 = 208 px, one without batches at 132. An
// index past the end gets the plain card height.
int ExportSlipDialog::estimatedLineHeight(std::size_t index) const {
  if (index >= shownLines_.size()) return kSlipCardEstimate;
  const int lots = static_cast<int>(mapsIn(member(*shownLines_[index], "lots")).size());
  return kSlipCardEstimate + (lots > 0 ? kSlipLotBoxEstimate + kSlipLotRowEstimate * lots : 0);
}

ExportSlipLineCard* ExportSlipDialog::buildLineCard(const Json& line, int position) {
  SlipLineCardFields fields;
  // The card and both callbacks get copies of the line, because a click may come after a reload
  // has replaced the slip behind the reference.
  fields.line = line;
  fields.position = position;
  fields.slipPending = shownPending_;
  fields.lineBusy = view_.pickingLines.count(slipLineId(line)) > 0;
  fields.onPickLots = [this, line] { openLotPicker(line); };
  fields.onConfirmPlanned = [this, line] {
    // One line confirmed alone reloads the slip at once; confirmAllLots passes its own callback
    // and reloads only at the end.
    confirmPlannedLots(line, [this](bool ok) {
      if (ok) load();
    });
  };
  return Gtk::make_managed<ExportSlipLineCard>(std::move(fields));
}

void ExportSlipDialog::redrawLine(const std::string& id) {
  auto it = lineIndex_.find(id);
  // An id that is not in the shown slip has no card to switch, so everything is drawn again.
  if (it == lineIndex_.end()) return redraw();
  // Only this line's card changes while its batches are confirmed; the others stay as drawn.
  if (Gtk::Widget* slot = lineList_->widgetFor(it->second)) {
    auto children = static_cast<Gtk::Box*>(slot)->get_children();
    if (auto* card = children.empty() ? nullptr : dynamic_cast<ExportSlipLineCard*>(children.front())) {
      card->setLineBusy(view_.pickingLines.count(id) > 0);
    }
  }
}

Gtk::Widget* ExportSlipDialog::buildHeader() {
  const Json& slip = shownSlip();
  const ui::AppColor accent = ui::salesColour::exportSlips;
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* tile = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [accent](const ui::AppPalette&) { return ui::BoxDecoration{accent.withOpacity(0.12), ui::status::clear, 0, 10}; },
      ui::Padding{8, 8, 8, 8});
  tile->content().pack_start(*ui::makeColouredIcon(ui::glyph::salesSlips, 20, accent), Gtk::PACK_SHRINK);
  tile->set_valign(Gtk::ALIGN_START);
  row->pack_start(*tile, Gtk::PACK_SHRINK);

  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto* titleRow = Gtk::make_managed<ui::WrapRow>(8, 4);
  const std::string title = translateText("Phiếu {p}", {{"p", jsonTextForm(member(slip, "uid"))}});
  Gtk::Label* heading = startText(title, 16, 700);
  setAccessibleRole(*heading, AccessibleRole::heading);
  titleRow->add(*heading);
  titleRow->add(*ui::buildStatusPill(slipStateLabel(slip), slipStateColour(slip, true)));
  // The stock pill needs a pending slip and a true or false stock_ok; a missing or null value
  // shows no pill rather than a shortage.
  if (const Json& stockOk = member(slip, "stock_ok"); slipIsPending(slip) && stockOk.is_boolean()) {
    titleRow->add(*(stockOk.get<bool>() ? ui::buildStatusPill(translateText("Đủ tồn"), ui::status::success)
                                        : ui::buildStatusPill(translateText("Thiếu tồn"), ui::status::alert)));
  }
  texts->pack_start(*titleRow, Gtk::PACK_SHRINK);
  Gtk::Label* detail = startText(slipHeaderDetail(slip), 12, 400, "qv-fg-muted");
  detail->set_name("slip-header-detail");
  detail->set_line_wrap(true);
  texts->pack_start(*detail, Gtk::PACK_SHRINK);
  row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);

  Gtk::Button* close = ui::makeIconButton(ui::glyph::close, 18, translateText("Đóng"));
  close->set_valign(Gtk::ALIGN_START);
  // Stays usable while a request runs. An action already sent still takes effect, and its callback
  // refreshes the sales views without the dialog.
  close->signal_clicked().connect([this] { finish(false); });
  row->pack_end(*close, Gtk::PACK_SHRINK);
  return row;
}

// Builds the row for the slip's state and the user's rights. Cancel and confirm need a pending
// slip and the warehouse permission; confirming all batches needs only a pending slip with
// unpicked lines. Whoever gets no confirm button gets a close button in its place.
Gtk::Widget* ExportSlipDialog::buildButtons() {
  const Json& slip = shownSlip();
  const bool pending = slipIsPending(slip);
  const bool warehouse = canConfirmWarehouse(*scope_);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  if (pending && warehouse) {
    Gtk::Button* cancel = makeSalesButton(translateText("Huỷ phiếu"), ButtonWeight::plain, [this] {
      runExportSlipAction("cancel_export_slip", translateText("Đã huỷ phiếu"));
    });
    if (auto* label = dynamic_cast<Gtk::Label*>(cancel->get_child())) ui::setTextColour(*label, ui::status::alert);
    cancel->set_sensitive(!view_.busy);
    // Used by showBusy between redraws; the line above sets the state the button starts with.
    busyParts_.push_back([cancel](bool busy) { cancel->set_sensitive(!busy); });
    row->pack_start(*cancel, Gtk::PACK_SHRINK);
  }
  // Taken as text now, since the print callback may run after slip has been replaced.
  const std::string id = jsonTextForm(member(slip, "id"));
  row->pack_start(*makeSlipButton(ui::glyph::slipPrint, translateText("In phiếu"), ButtonWeight::plain,
                                  [this, id] {
                                    openSalesWebLink(*this, *scope_, "/admin/warehouse/export-slip/" + id + "/print");
                                  }),
                  Gtk::PACK_SHRINK);
  // A narrow dialog gives the hint its own line above the buttons.
  const bool narrow = dialogWidthWithin(*this, kSlipDialogMaxWidth) < kSlipHintBesideButtons;
  Gtk::Label* said = nullptr;
  if (const std::string hint = slipHint(slip); !hint.empty()) {
    said = ui::makeText(hint, 12, 400, "qv-fg-muted", false);
    said->set_name("slip-hint");
    said->set_line_wrap(true);
    said->set_xalign(1);
    said->set_justify(Gtk::JUSTIFY_RIGHT);
  }
  if (said && !narrow) {
    row->pack_start(*said, Gtk::PACK_EXPAND_WIDGET);
  } else {
    // An empty box takes the spare width, so the buttons after it stay at the right edge without
    // the hint.
    row->pack_start(*Gtk::make_managed<Gtk::Box>(), Gtk::PACK_EXPAND_WIDGET);
  }
  if (const int unpicked = unpickedLineCount(slip); pending && unpicked > 0) {
    Gtk::Button* all = makeSlipButton(
        ui::glyph::check, translateText("Xác nhận lô tất cả ({unpicked})", {{"unpicked", std::to_string(unpicked)}}),
        ButtonWeight::outlined, [this] { confirmAllLots(); });
    all->set_sensitive(!view_.busy);
    busyParts_.push_back([all](bool busy) { all->set_sensitive(!busy); });
    row->pack_start(*all, Gtk::PACK_SHRINK);
  }
  if (pending && warehouse) {
    SlipBusyButton confirm = makeSlipBusyButton(
        ui::glyph::salesSlips, translateText("Xác nhận xuất kho"),
        [this] { runExportSlipAction("confirm_export_slip", translateText("Đã xác nhận xuất kho — tồn đã trừ theo lô")); },
        true);
    // Captured by the busy entry below, so the end of a request cannot enable a confirm the slip
    // does not allow. It stays fixed until redrawChrome builds the button from a new answer.
    const bool canConfirm = isTrue(member(slip, "can_confirm"));
    confirm.button->set_sensitive(!view_.busy && canConfirm);
    confirm.setBusy(view_.busy);
    busyParts_.push_back([confirm, canConfirm](bool busy) {
      confirm.button->set_sensitive(!busy && canConfirm);
      confirm.setBusy(busy);
    });
    row->pack_start(*confirm.button, Gtk::PACK_SHRINK);
  } else {
    row->pack_start(*makeSalesButton(translateText("Đóng"), ButtonWeight::filled, [this] { finish(false); }),
                    Gtk::PACK_SHRINK);
  }
  // The hint is placed exactly once: in the row above when there is room, otherwise in this stack.
  if (!said || !narrow) return row;
  auto* stacked = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  stacked->pack_start(*said, Gtk::PACK_SHRINK);
  stacked->pack_start(*row, Gtk::PACK_SHRINK);
  return stacked;
}

void showExportSlipDialog(Gtk::Widget& context, Scope& scope, const Json& row, std::function<void()> closed) {
  // Null when context is not inside a window; the dialog then has no parent and uses its default
  // height.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  // closed runs whatever the dialog's answer was, so it tells the caller that the dialog has
  // ended, not that the slip has changed.
  auto* dialog = new ExportSlipDialog(parent, context, scope, row, [closed = std::move(closed)](bool) {
    if (closed) closed();
  });
  dialog->present();
}

}  // namespace qv::sales
