/*
 * Builds the card of one slip line and the pieces it is made of: glyph buttons, tinted chips and
 * the box of batches. The card's constructor lays everything out once from the fields it is given
 * and stops early for a line that slipLineCanAct turns down, which leaves the card without a
 * spinner or buttons. Afterwards setLineBusy is the one way to change a card, so a line whose data
 * changed needs a new one. Clicks leave through the callbacks kept in fields_. makeSlipBusyButton
 * builds on makeSlipButton by taking its finished content and setting a spinner beside it.
 */
#include "app/sales/views/sales_views_slip_line_card.h"

#include <gtkmm/spinner.h>

#include <algorithm>
#include <utility>

#include "app/core/core_desktop_json.h"
#include "app/core/core_translate.h"
#include "app/sales/state/sales_decimal.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_slip_rules.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

namespace {

using core::translateText;


// The separator is added only once out already holds text, so empty parts leave no stray dot: "A",
// "" and "C" give "A · C", and three empty parts give an empty string.
std::string slipLotParts(const Json& lot) {
  std::string out;
  for (const char* key : {"type_label", "store_name", "spec"}) {
    const std::string part = jsonTextForm(member(lot, key));
    if (!part.empty()) out += (out.empty() ? "" : " · ") + part;
  }
  return out;
}

// Draws one row per batch, in the order of lots. The middle text takes the spare width, which
// keeps the quantities at the right edge. An empty list would still give a padded, filled box, so
// the card calls this only when there are batches.
Gtk::Widget* buildSlipBatchesBox(const std::vector<Json>& lots) {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 4,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.softFill, ui::status::clear, 0, 8}; },
      ui::Padding{10, 8, 10, 8});
  for (const Json& lot : lots) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    row->pack_start(*ui::makeIcon(ui::glyph::lotStore, 13, "qv-fg-muted"), Gtk::PACK_SHRINK);
    const std::string uid = jsonTextForm(member(lot, "import_uid"));
    // A batch without an import_uid gets a dash, so the row still starts with something to read.
    row->pack_start(*startText(uid.empty() ? "—" : uid, 12, 600), Gtk::PACK_SHRINK);
    row->pack_start(*startText(slipLotParts(lot), 12, 400, "qv-fg-muted", true), Gtk::PACK_EXPAND_WIDGET);
    row->pack_end(*ui::makeText(jsonTextForm(member(lot, "qty_text")), 12, 600), Gtk::PACK_SHRINK);
    box->content().pack_start(*row, Gtk::PACK_SHRINK);
  }
  return box;
}

}  // namespace

// makeSalesButton supplies the weight and the click handling; only the content is replaced here. A
// Gtk::Button holds a single child, so the old one must go before the box with glyph and label can
// be added.
Gtk::Button* makeSlipButton(char32_t glyph, const std::string& label, ButtonWeight weight, std::function<void()> action,
                            bool success) {
  Gtk::Button* button = makeSalesButton(label, weight, std::move(action));
  button->remove();
  auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  inside->set_halign(Gtk::ALIGN_CENTER);
  inside->pack_start(*ui::makeIcon(glyph, 16), Gtk::PACK_SHRINK);
  inside->pack_start(*ui::makeText(label, 13, 500, "", false), Gtk::PACK_SHRINK);
  button->add(*inside);
  // Named by its label, not by the glyph that now comes first.
  setAccessible(*button, label, AccessibleRole::pushButton);
  if (success) button->get_style_context()->add_class("qv-filled-success");
  return button;
}

// The label member ends up pointing at the whole glyph-and-text box that makeSlipButton put in the
// button, so hiding it hides both. That box has to leave the button first, because a widget can
// have only one parent.
SlipBusyButton makeSlipBusyButton(char32_t glyph, const std::string& label, std::function<void()> action,
                                  bool success) {
  SlipBusyButton made;
  made.button = makeSlipButton(glyph, label, ButtonWeight::filled, std::move(action), success);
  made.label = made.button->get_child();
  made.button->remove();
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->start();
  // Keeps a show_all() on the surrounding window from revealing the spinner. It is already
  // started, so setBusy has nothing to do but change visibility.
  spinner->set_no_show_all(true);
  ui::applyCss(*spinner, "* { color: " + ui::status::white.css() + "; }");
  auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  inside->set_halign(Gtk::ALIGN_CENTER);
  inside->pack_start(*made.label, Gtk::PACK_SHRINK);
  inside->pack_start(*spinner, Gtk::PACK_SHRINK);
  made.button->add(*inside);
  setAccessible(*made.button, label, AccessibleRole::pushButton);
  made.spinner = spinner;
  return made;
}

// Swaps what is visible and leaves the button's sensitivity alone, so blocking clicks during the
// work is up to the caller. The pointers are null until makeSlipBusyButton fills them, and they
// are valid only as long as the button lives.
void SlipBusyButton::setBusy(bool busy) const {
  label->set_visible(!busy);
  spinner->set_visible(busy);
}

// The colour is copied into the paint callback, which ignores the palette it receives, so a chip
// keeps the colour it was built with.
Gtk::Widget* lineTagChip(const std::string& label, const ui::AppColor& colour, std::optional<char32_t> glyph) {
  auto* chip = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 4,
      [colour](const ui::AppPalette&) { return ui::BoxDecoration{colour.withOpacity(0.1), ui::status::clear, 0, 6}; },
      ui::Padding{6, 2, 6, 2});
  if (glyph) chip->content().pack_start(*ui::makeColouredIcon(*glyph, 12, colour), Gtk::PACK_SHRINK);
  chip->content().pack_start(*ui::makeColouredText(label, 11, 600, colour, false), Gtk::PACK_SHRINK);
  chip->set_valign(Gtk::ALIGN_CENTER);
  // Without this the chip would stretch to whatever width its container hands it.
  chip->set_halign(Gtk::ALIGN_START);
  return chip;
}

// The state is stored even for a card without actions, where spinner_ is null and there is nothing
// to show. Opacity is used instead of visibility because a transparent widget still takes up its
// space.
void ExportSlipLineCard::setLineBusy(bool busy) {
  fields_.lineBusy = busy;
  if (!spinner_) return;
  spinner_->set_opacity(busy ? 1 : 0);
  if (busy) {
    spinner_->start();
  } else {
    spinner_->stop();
  }
  for (Gtk::Button* action : actions_) action->set_sensitive(!busy);
}

// A confirmed line stays open only while can_adjust_lot is true; an unconfirmed one needs no such
// flag. For example, on a pending slip with pick_confirmed true and can_adjust_lot false the
// result is false. Without a line id it is false in every case.
bool slipLineCanAct(const Json& line, bool slipPending) {
  return slipPending && !slipLineId(line).empty() &&
         (isTrue(member(line, "can_adjust_lot")) || !isTrue(member(line, "pick_confirmed")));
}

// The base class is initialised before fields_, so the paint callback can still read
// pick_confirmed from the parameter before it is moved away. The callback holds a copy of that
// flag, so border and fill stay as they were at construction.
ExportSlipLineCard::ExportSlipLineCard(SlipLineCardFields fields)
    : ui::PaintedBox(
          Gtk::ORIENTATION_VERTICAL, 8,
          [picked = isTrue(member(fields.line, "pick_confirmed"))](const ui::AppPalette& p) {
            return picked ? ui::BoxDecoration{ui::status::success.withOpacity(0.03), ui::status::success.withOpacity(0.35), 1, 10}
                          : ui::BoxDecoration{ui::status::clear, p.border, 1, 10};
          },
          ui::Padding{12, 10, 12, 10}),
      fields_(std::move(fields)) {
  // From here on the data must be read through fields_, as the parameter has been moved from.
  const Json& line = fields_.line;
  const bool picked = isTrue(member(line, "pick_confirmed"));
  const std::string name = jsonTextForm(member(line, "product_name"));
  setAccessible(*this, name, AccessibleRole::panel);

  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto* badge = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.softFill, ui::status::clear, 0, 6}; },
      ui::Padding{7, 2, 7, 2});
  badge->content().pack_start(*ui::makeText(std::to_string(fields_.position), 11.5, 700, "qv-fg-muted"),
                              Gtk::PACK_SHRINK);
  badge->set_valign(Gtk::ALIGN_START);
  top->pack_start(*badge, Gtk::PACK_SHRINK);

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  Gtk::Label* title = startText(name, 13.5, 600);
  title->set_line_wrap(true);
  column->pack_start(*title, Gtk::PACK_SHRINK);
  auto* tags = Gtk::make_managed<ui::WrapRow>(6, 4);
  const ui::AppColor accent = ui::AppPalette::of(*this).accent;
  if (const std::string sku = jsonTextForm(member(line, "sku")); !sku.empty()) {
    tags->add(*ui::makeText(sku, 11, 400, "qv-fg-muted", false));
  }
  if (const std::string spec = jsonTextForm(member(line, "spec_label")); !spec.empty()) tags->add(*lineTagChip(spec, accent));
  if (const std::string cut = cutPlanText(member(line, "cut_plan")); !cut.empty()) tags->add(*lineTagChip(cut, accent));
  // The one tag that is present on every card; the others are left out when their text is empty.
  tags->add(*(picked ? lineTagChip(translateText("Đã xác nhận lô"), ui::status::success, ui::glyph::cardApproved)
                     : lineTagChip(translateText("Chưa chọn lô"), ui::status::warning, ui::glyph::clock)));
  if (const std::string strategy = jsonTextForm(member(line, "lot_strategy")); !strategy.empty()) {
    tags->add(*lineTagChip(strategy, ui::mutedTextColor(*this)));
  }
  column->pack_start(*tags, Gtk::PACK_SHRINK);
  top->pack_start(*column, Gtk::PACK_EXPAND_WIDGET);
  const std::string quantity =
      formatSalesQuantity(Decimal::of(member(line, "quantity"))) + " " + jsonTextForm(member(line, "unit"));
  Gtk::Label* amount = ui::makeText(quantity, 13.5, 700, "", false);
  amount->set_valign(Gtk::ALIGN_START);
  top->pack_end(*amount, Gtk::PACK_SHRINK);
  content().pack_start(*top, Gtk::PACK_SHRINK);

  const std::vector<Json> lots = core::jsonMapList(member(line, "lots"));
  if (!lots.empty()) content().pack_start(*buildSlipBatchesBox(lots), Gtk::PACK_SHRINK);

  // Returning here leaves spinner_ null and actions_ empty, the state setLineBusy checks for.
  if (!slipLineCanAct(line, fields_.slipPending)) return;
  auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  actions->set_halign(Gtk::ALIGN_END);
  // Always in its place and only shown while busy, so the card never changes size.
  spinner_ = Gtk::make_managed<Gtk::Spinner>();
  actions->pack_start(*spinner_, Gtk::PACK_SHRINK);
  // Confirming the plan makes sense only if batches are planned and not yet confirmed. An
  // unconfirmed line without batches therefore gets just the picking button, and a confirmed one
  // just the adjusting button.
  if (!picked && !lots.empty()) {
    actions_.push_back(makeSlipButton(ui::glyph::check, translateText("Xác nhận lô FIFO"), ButtonWeight::plain, [this] {
      // Either callback may be left unset, and calling an empty std::function throws.
      if (fields_.onConfirmPlanned) fields_.onConfirmPlanned();
    }));
  }
  actions_.push_back(makeSlipButton(ui::glyph::lotAdjust,
                                    picked ? translateText("Điều chỉnh lô") : translateText("Chọn lô xuất"),
                                    ButtonWeight::outlined, [this] {
                                      if (fields_.onPickLots) fields_.onPickLots();
                                    }));
  for (Gtk::Button* action : actions_) {
    // A card's buttons are the small ones of a row, below the dialog's own.
    action->get_style_context()->add_class("qv-compact-action");
    action->set_valign(Gtk::ALIGN_CENTER);
    actions->pack_start(*action, Gtk::PACK_SHRINK);
  }
  // Has to come after spinner_ and actions_ are filled, so that a card built while its line is
  // being worked on starts with resting buttons.
  setLineBusy(fields_.lineBusy);
  content().pack_start(*actions, Gtk::PACK_SHRINK);
}

}  // namespace qv::sales
