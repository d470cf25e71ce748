/*
 * Edits one cart line's boxes, cut pieces or plain quantity and its price on a private copy, which
 * goes back to the caller only through "Áp dụng". The inputs write into copy_, and redrawFigures()
 * draws the stock badge, summary and total again from what the copy computes. Changes to the cut
 * rows pass through cutsChanged(), which also starts a timer for the server's "line_plan"; its
 * answer fills the materials table. When the layout itself has to change, buildSections() lays the
 * body out again around the same input widgets.
 */
#include "app/sales/views/sales_views_line_packing_editor.h"

#include <glibmm/main.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <algorithm>
#include <utility>

#include "app/core/core_desktop_json.h"
#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_session.h"
#include "app/sales/views/sales_views_cart_controls.h"
#include "app/sales/views/sales_views_line_words.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

namespace {

using core::translateText;

// The parent window must be at least this wide before the summary gets a column of its own.
constexpr int kWideWindow = 860;
constexpr int kWideDialog = 860;
constexpr int kNarrowDialog = 560;
constexpr int kSummaryWidth = 300;
// Bill-of-materials figures are drawn in their own purple.
constexpr ui::AppColor kMaterialPurple = ui::sales::material;

// Empty or unreadable text counts as zero, so a half-typed number is never an error; a cut row
// with a zero in it is left out of the plan and the summary later.
Decimal typedOrZero(const std::string& text) { return typedQuantity(text).value_or(Decimal()); }



Gtk::Widget* sectionTitle(const std::string& text, const std::string& hint = {}) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->pack_start(*startText(text, 11, 700, "qv-fg-muted"), Gtk::PACK_SHRINK);
  if (!hint.empty()) row->pack_end(*ui::makeText(hint, 10.5, 400, "qv-fg-muted"), Gtk::PACK_SHRINK);
  return row;
}

// Without a colour the value is drawn in the normal text colour.
Gtk::Widget* figureRow(const std::string& label, const std::string& value, std::optional<ui::AppColor> colour = {}) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->pack_start(*startText(label, 12.5, 400, "qv-fg-muted"), Gtk::PACK_SHRINK);
  Gtk::Label* shown = colour ? ui::makeColouredText(value, 12.5, 600, *colour, false) : ui::makeText(value, 12.5, 600);
  row->pack_end(*shown, Gtk::PACK_SHRINK);
  return row;
}

std::string number(const Json& value) { return formatSalesQuantity(Decimal::of(value)); }

}  // namespace

// Describes the line for the "line_plan" request. The quantity is the one computed by figures(),
// so it follows from boxes or cuts where those apply. A line without cut rows has no "cut_plan" at
// all; one whose rows are all incomplete sends an empty list.
Json linePlanLine(const CartLine& line) {
  Json map = {{"product_id", line.id()},
              {"line_key", line.id()},
              {"quantity", line.figures().quantity.json()},
              {"price", line.unitPrice.json()}};
  if (!line.cutPieces.empty()) {
    Json plan = Json::array();
    for (const CutPiece& piece : line.cutPieces) {
      // Rows still being typed are skipped: 2 pieces with an empty length are 2 × 0 and do not
      // reach the server, while 2 × 3 does.
      if (piece.pieces > Decimal() && piece.length > Decimal()) plan.push_back(piece.toMap());
    }
    map["cut_plan"] = std::move(plan);
  }
  return map;
}

// Works on line.copy(), so the caller's line stays as it was whatever is typed here. The empty
// optional is the preset answer and means that nothing was applied.
SaleSpecEditor::SaleSpecEditor(Gtk::Window* parent, Scope& scope, const CartLine& line, Done done)
    : AnswerDialog(std::move(done), std::nullopt), scope_(&scope), copy_(line.copy()), planTimer_(*this) {
  ui::prepareModalWindow(*this, parent);
  setAccessible(*this, translateText("Quy cách"), AccessibleRole::dialog);
  const SaleSpec spec = copy_.spec();
  // Decided once, at opening: resizing the parent or choosing a box later does not change it.
  // Without a parent the narrow layout is used.
  wide_ = parent && parent->get_width() >= kWideWindow && spec.canCutPlan && copy_.boxSelections.empty();
  Gtk::Box* column = addDialogColumn(*this, wide_ ? kWideDialog : kNarrowDialog, 12);
  if (parent) {
    int width = -1, height = -1;
    column->get_size_request(width, height);
    // Asks for half of the parent's height after 48 and 40 are taken off: 800 gives 712 and then
    // 356. The minimum of 200 applies before the halving, so the request never falls below 100.
    column->set_size_request(width, std::max(200, parent->get_height() - 48 - 40) / 2);
  }

  // Header.
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto* tile = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.12), ui::status::clear, 0, 10}; },
      ui::Padding{8, 8, 8, 8});
  tile->content().pack_start(*ui::makeIcon(ui::glyph::productCatalogue, 20, "qv-fg-accent"), Gtk::PACK_SHRINK);
  tile->set_valign(Gtk::ALIGN_START);
  header->pack_start(*tile, Gtk::PACK_SHRINK);
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  titles->pack_start(*startText(copy_.displayName(), 15, 700, "", true), Gtk::PACK_SHRINK);
  auto* chips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  // An empty holder; redrawFigures() puts the stock badge in and replaces it whenever the figures
  // change.
  stockChip_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  chips->pack_start(*stockChip_, Gtk::PACK_SHRINK);
  if (isTrue(member(copy_.item, "is_production"))) {
    chips->pack_start(*makeTintedBadge("Theo NVL · BOM", kMaterialPurple), Gtk::PACK_SHRINK);
  }
  if (!spec.unitConversionLabel.empty()) {
    chips->pack_start(*ui::makeText(spec.unitConversionLabel, 11, 400, "qv-fg-muted"), Gtk::PACK_SHRINK);
  }
  titles->pack_start(*chips, Gtk::PACK_SHRINK);
  header->pack_start(*titles, Gtk::PACK_EXPAND_WIDGET);
  Gtk::Button* close = ui::makeIconButton(ui::glyph::close, 18, translateText("Đóng"));
  close->set_valign(Gtk::ALIGN_START);
  close->signal_clicked().connect([this] { finish(std::nullopt); });
  header->pack_end(*close, Gtk::PACK_SHRINK);
  column->pack_start(*header, Gtk::PACK_SHRINK);

  // Body.
  body_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_propagate_natural_height(true);
  // The body scrolls beyond this height. A parent 800 high leaves 552, a very low one still 240,
  // and without a parent it is 560.
  scroller->set_max_content_height(parent ? std::max(240, parent->get_height() - 48 - 200) : 560);
  scroller->add(*body_);
  column->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);

  // The value inputs, made once.
  ui::installAllowedCharacters(quantity_, ".,");
  // The text is set before the handler is connected, so the opening value does not count as an
  // edit. The same order is kept for the two price fields.
  quantity_.set_text(formatSalesQuantity(copy_.quantity));
  setAccessibleName(quantity_, translateText("Số lượng"));
  quantity_.signal_changed().connect([this] {
    Decimal value = typedOrZero(quantity_.get_text());
    // Only the copy is rounded, not the text in the field: where decimals are not allowed, a typed
    // 2.6 counts as 3. Rewriting the text while the user types would disturb the cursor.
    if (!copy_.spec().allowDecimal) value = value.roundedTo(0);
    copy_.quantity = value;
    redrawFigures();
  });
  ui::installAmountFormatter(unitPrice_, ui::AmountFormat::thousands);
  unitPrice_.set_text(formatGroupedNumber(copy_.unitPrice));
  unitPrice_.signal_changed().connect([this] {
    // An emptied price field means a price of zero, not the price from before.
    copy_.unitPrice = parseVnNumber(unitPrice_.get_text()).value_or(Decimal());
    redrawFigures();
  });
  ui::installAmountFormatter(pricePerKg_, ui::AmountFormat::thousands);
  // Without a price per kg of its own the field stays empty, and redrawFigures() shows the
  // computed price there as a placeholder.
  if (copy_.pricePerKg > Decimal()) pricePerKg_.set_text(formatGroupedNumber(copy_.pricePerKg));
  pricePerKg_.signal_changed().connect([this] {
    copy_.pricePerKg = parseVnNumber(pricePerKg_.get_text()).value_or(Decimal());
    redrawFigures();
  });

  // addRowWith() fills the inputs before it connects their signals, and this loop depends on that:
  // cutsChanged() clears copy_.cutPieces, the very list being walked here.
  for (const CutPiece& piece : copy_.cutPieces) {
    addRowWith(formatSalesQuantity(piece.pieces), formatSalesQuantity(piece.length));
  }

  // Footer.
  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  overStock_ = ui::makeColouredText(translateText("Vượt tồn — đơn vẫn tạo được, kho sẽ sản xuất / chờ nhập."), 12, 600,
                                    ui::status::alert, false);
  overStock_->set_line_wrap(true);
  overStock_->set_xalign(0);
  // Keeps the show_all() at the end of the constructor from revealing the warning; redrawFigures()
  // decides when it is visible.
  overStock_->set_no_show_all(true);
  footer->pack_start(*overStock_, Gtk::PACK_EXPAND_WIDGET);
  footer->pack_end(*(applyButton_ = makeSalesButton(translateText("Áp dụng"), ButtonWeight::filled, [this] { apply(); })),
                   Gtk::PACK_SHRINK);
  footer->pack_end(*makeSalesButton(translateText("Huỷ"), ButtonWeight::plain, [this] { finish(std::nullopt); }),
                   Gtk::PACK_SHRINK);
  column->pack_start(*footer, Gtk::PACK_SHRINK);

  // A product that can be cut starts with one ready row when the line has neither cuts nor boxes:
  // with a pack quantity of 6 it reads 1 × 6, without one the length is left blank.
  if (spec.canCutPlan && copy_.cutPieces.empty() && copy_.boxSelections.empty()) {
    addRowWith("1", copy_.spec().packQuantity > Decimal() ? formatSalesQuantity(copy_.spec().packQuantity) : "");
    // addRowWith() does not touch the copy, so the new row has to be taken over here. The redraw
    // inside it returns at once, as the figures area is not built yet.
    cutsChanged();
  }
  // Comes after the rows and inputs exist, because the sections just place them.
  buildSections();
  column->show_all();
  // Asks for the materials at opening too, so they appear without an edit.
  scheduleLinePlan();
}

// The timer is stopped first, so that no plan request starts from an editor that is being
// destroyed.
SaleSpecEditor::~SaleSpecEditor() {
  planTimer_.cancel();
  answerIfUnfinished();
}

// Lays the whole body out anew; needed when a section appears or disappears or the number of rows
// changes. The entries are members or belong to rows_, so typed text is kept, while the boxes and
// labels around them are new.
void SaleSpecEditor::buildSections() {
  clearAll(*body_);
  const SaleSpec spec = copy_.spec();
  const bool boxes = !core::jsonMapList(member(copy_.item, "box_variants")).empty();
  // Cuts and boxes exclude each other: as soon as one box is chosen the cut rows are hidden,
  // though rows_ still holds them, and they return when the last box is taken away.
  const bool cuts = spec.canCutPlan && copy_.boxSelections.empty();
  auto* inputs = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  if (boxes) inputs->pack_start(*buildBoxes(), Gtk::PACK_SHRINK);
  if (cuts) inputs->pack_start(*buildCutRows(), Gtk::PACK_SHRINK);
  // The plain quantity field is for products with neither cuts nor boxes; for the others the
  // quantity is derived.
  if (!spec.canCutPlan && !boxes) {
    inputs->pack_start(*sectionTitle(translateText("SỐ LƯỢNG")), Gtk::PACK_SHRINK);
    ui::FormTextFieldOptions unit;
    unit.suffixText = spec.saleUnit;
    inputs->pack_start(*ui::buildFormTextField(unparented(quantity_), translateText("Số lượng"), unit), Gtk::PACK_SHRINK);
  }
  // The old summary went away with the body. It stays null in a layout without a summary, and
  // redrawFigures() then skips that part.
  summary_ = nullptr;
  if (wide_) {
    auto* sides = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
    sides->pack_start(*inputs, Gtk::PACK_EXPAND_WIDGET);
    Gtk::Widget* summary = buildSummary();
    summary->set_size_request(kSummaryWidth, -1);
    sides->pack_start(*summary, Gtk::PACK_SHRINK);
    body_->pack_start(*sides, Gtk::PACK_SHRINK);
  } else {
    body_->pack_start(*inputs, Gtk::PACK_SHRINK);
    // In the narrow layout the summary appears only together with the cut rows; the wide one keeps
    // its column in any case.
    if (cuts) body_->pack_start(*buildSummary(), Gtk::PACK_SHRINK);
  }
  body_->pack_start(*buildPrice(), Gtk::PACK_SHRINK);
  body_->show_all();
  // The sections are built with empty holders, so the figures have to be filled in after all of
  // them exist.
  redrawFigures();
}

Gtk::Widget* SaleSpecEditor::buildBoxes() {
  auto* section = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  section->pack_start(*sectionTitle(translateText("ĐẶT THEO THÙNG / HỘP")), Gtk::PACK_SHRINK);
  for (const Json& variant : core::jsonMapList(member(copy_.item, "box_variants"))) {
    const std::string id = jsonTextForm(member(variant, "variant_id"));
    auto found = copy_.boxSelections.find(id);
    // A variant without an entry in the selections counts as zero boxes.
    const std::int64_t count = found == copy_.boxSelections.end() ? 0 : found->second;
    auto* row = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 8,
        [count](const ui::AppPalette& p) {
          return ui::BoxDecoration{p.surface, count > 0 ? p.accent.withOpacity(0.5) : p.border, 1, 10};
        },
        ui::Padding{10, 8, 10, 8});
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    texts->pack_start(*startText(jsonTextForm(member(variant, "variant_name")), 13, 600, "", true), Gtk::PACK_SHRINK);
    const Json& stockBoxes = member(variant, "stock_boxes");
    texts->pack_start(
        *startText(translateText("{p} {p2}/thùng · {p3}/thùng · còn {p4} thùng",
                                 {{"p", number(member(variant, "units_per_box"))},
                                  {"p2", jsonTextForm(member(variant, "unit_string"))},
                                  {"p3", formatVnd(member(variant, "price_per_box"))},
                                  {"p4", stockBoxes.is_null() ? "0" : jsonTextForm(stockBoxes)}}),
                   11.5, 400, "qv-fg-muted", true),
        Gtk::PACK_SHRINK);
    row->content().pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
    // Shared by both buttons of the row. The id is copied because the variant belongs to a
    // temporary list. The new layout waits for an idle turn, since the clicked button sits in the
    // very row that will be removed.
    const auto change = [this, id](std::int64_t delta) {
      const std::int64_t next = (copy_.boxSelections.count(id) ? copy_.boxSelections[id] : 0) + delta;
      // A count below 1 removes the entry instead of storing zero, because boxSelections.empty()
      // is the test for "no box chosen". Going from 1 to 0 erases it; pressing minus at 0 gives -1
      // and erases nothing.
      if (next < 1) {
        copy_.boxSelections.erase(id);
      } else {
        copy_.boxSelections[id] = next;
      }
      // The cut section shows only while no box is chosen: the sections are laid out again.
      Glib::signal_idle().connect_once(whileAlive(*this, [this] { buildSections(); }));
    };
    Gtk::Button* minus = ui::makeIconButton(ui::glyph::minus, 16, translateText("Bớt"));
    minus->signal_clicked().connect([change] { change(-1); });
    Gtk::Button* plus = ui::makeIconButton(ui::glyph::add, 16, translateText("Thêm"));
    plus->signal_clicked().connect([change] { change(1); });
    row->content().pack_start(*minus, Gtk::PACK_SHRINK);
    row->content().pack_start(*ui::makeText(std::to_string(count), 13, 700), Gtk::PACK_SHRINK);
    row->content().pack_start(*plus, Gtk::PACK_SHRINK);
    section->pack_start(*row, Gtk::PACK_SHRINK);
  }
  return section;
}

// Draws one line per entry of rows_, in order. The inputs come out of their previous place through
// unparented() and are packed again, so their text and handlers survive.
Gtk::Widget* SaleSpecEditor::buildCutRows() {
  auto* section = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  section->pack_start(*sectionTitle(translateText("QUY CÁCH CẮT / SẢN XUẤT"), translateText("Enter: sang ô kế · dòng mới")),
                      Gtk::PACK_SHRINK);
  const std::string measure = copy_.spec().measureUnit;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    // Captions keep to one line; the inputs take what width is left.
    const auto caption = [](const std::string& text) {
      Gtk::Label* label = ui::makeText(text, 12, 400, "qv-fg-muted");
      label->set_line_wrap(false);
      return label;
    };
    row->pack_start(*caption(translateText("Số cái")), Gtk::PACK_SHRINK);
    row->pack_start(unparented(*rows_[i]->pieces), Gtk::PACK_EXPAND_WIDGET);
    row->pack_start(*caption("×"), Gtk::PACK_SHRINK);
    row->pack_start(*caption(translateText("Chiều dài")), Gtk::PACK_SHRINK);
    row->pack_start(unparented(*rows_[i]->length), Gtk::PACK_EXPAND_WIDGET);
    row->pack_start(*caption(measure), Gtk::PACK_SHRINK);
    // The last row cannot be removed: its button is greyed out, and removeCutRow() refuses as
    // well.
    const bool removable = rows_.size() >= 2;
    Gtk::Button* remove = ui::makeIconButton(ui::glyph::trash, 16, translateText("Xoá dòng"));
    remove->set_sensitive(removable);
    ui::setColourClass(*remove, removable ? "qv-fg-alert" : "qv-fg-border");
    // The index is good for this layout only, which is why each addition or removal lays the rows
    // out again. The removal waits for an idle turn, as it destroys the button being clicked.
    remove->signal_clicked().connect([this, i] {
      Glib::signal_idle().connect_once(whileAlive(*this, [this, i] { removeCutRow(i); }));
    });
    row->pack_start(*remove, Gtk::PACK_SHRINK);
    section->pack_start(*row, Gtk::PACK_SHRINK);
  }
  section->pack_start(*ui::buildCompactActionButton(translateText("Thêm dòng"), [this] {
                                                      Glib::signal_idle().connect_once(
                                                          whileAlive(*this, [this] { addCutRow(true); }));
                                                    },
                                                    false,
                                                    ui::glyph::add),
                      Gtk::PACK_SHRINK);
  return section;
}

// Creates the two empty holders: summary_ is filled by redrawFigures() and materials_ by
// redrawMaterials(). Both pointers change with each call.
Gtk::Widget* SaleSpecEditor::buildSummary() {
  auto* panel = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 8, ui::surfaceCardLook(12),
                                                  ui::Padding{12, 12, 12, 12});
  panel->content().pack_start(*sectionTitle(translateText("TÓM TẮT ĐẶT HÀNG")), Gtk::PACK_SHRINK);
  summary_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  panel->content().pack_start(*summary_, Gtk::PACK_SHRINK);
  materials_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  panel->content().pack_start(*materials_, Gtk::PACK_SHRINK);
  return panel;
}

Gtk::Widget* SaleSpecEditor::buildPrice() {
  auto* section = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  const SaleSpec spec = copy_.spec();
  // Choosing between a price per unit and per kg makes sense only for a product with a known
  // weight; others see just the unit price.
  if (spec.hasWeight()) {
    section->pack_start(*sectionTitle(translateText("CĂN CỨ TÍNH TIỀN")), Gtk::PACK_SHRINK);
    auto* segments = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    // false stands for the sale unit and true for kg, which gives the two buttons in that order.
    for (const bool byWeight : {false, true}) {
      const std::string label = byWeight ? "Kg" : spec.saleUnit;
      segments->pack_start(*ui::buildCompactActionButton(label,
                                                         [this, byWeight] {
                                                           // The copy changes at once but the layout a turn
                                                           // later, because the clicked button is part of it.
                                                           // The layout must follow: the field for the price
                                                           // per kg exists only while pricing by weight.
                                                           copy_.pricedByWeight = byWeight;
                                                           Glib::signal_idle().connect_once(
                                                               whileAlive(*this, [this] { buildSections(); }));
                                                         },
                                                         copy_.pricedByWeight == byWeight),
                           Gtk::PACK_SHRINK);
    }
    section->pack_start(*segments, Gtk::PACK_SHRINK);
  }
  ui::FormTextFieldOptions money;
  money.suffixText = "₫";
  section->pack_start(*ui::buildFormTextField(unparented(unitPrice_),
                                              translateText("Đơn giá / {saleUnit}", {{"saleUnit", spec.saleUnit}}), money),
                      Gtk::PACK_SHRINK);
  if (copy_.pricedByWeight) {
    section->pack_start(*ui::buildFormTextField(unparented(pricePerKg_), translateText("Giá / kg"), money),
                        Gtk::PACK_SHRINK);
  }
  // A new holder for the quantity, weight and total lines; redrawFigures() fills it.
  figures_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  section->pack_start(*figures_, Gtk::PACK_SHRINK);
  return section;
}

// Makes the two inputs of a cut row and appends them to rows_, nothing more. Callers that add a
// row to an open editor must follow with cutsChanged(), to bring it into the copy, and
// buildSections(), to show it.
void SaleSpecEditor::addRowWith(const std::string& pieces, const std::string& length) {
  auto row = std::make_unique<CutRow>();
  for (Gtk::Entry* entry : {row->pieces.get(), row->length.get()}) {
    ui::installAllowedCharacters(*entry, ".,");
    entry->set_width_chars(4);
    entry->get_style_context()->add_class("qv-compact-entry");
  }
  // Filled before the signals are connected below, so making a row does not trigger cutsChanged().
  row->pieces->set_text(pieces);
  row->length->set_text(length);
  setAccessibleName(*row->pieces, translateText("Số cái"));
  setAccessibleName(*row->length, translateText("Chiều dài"));
  // The row object lives on the heap and keeps its address when the unique_ptr moves into rows_,
  // so the pointer stays good for as long as the row is there. The handlers using it belong to the
  // row's own inputs.
  CutRow* raw = row.get();
  raw->pieces->signal_changed().connect([this] { cutsChanged(); });
  raw->length->signal_changed().connect([this] { cutsChanged(); });
  raw->pieces->signal_activate().connect([raw] { raw->length->grab_focus(); });
  // Enter in a length goes on to the next row's pieces, and in the last row it adds a new row. The
  // loop stops before the last row, which has no successor; i + 1 < size() also holds for an empty
  // list, where size() - 1 would wrap around.
  raw->length->signal_activate().connect([this, raw] {
    for (std::size_t i = 0; i + 1 < rows_.size(); ++i) {
      if (rows_[i].get() == raw) return rows_[i + 1]->pieces->grab_focus();
    }
    addCutRow(true);
  });
  rows_.push_back(std::move(row));
}

// The new row starts with 1 piece. Its length is the pack quantity, or else the length of the last
// row, or else blank: a pack of 6 gives 6; no pack and a last row of 4.5 gives 4.5.
void SaleSpecEditor::addCutRow(bool focus) {
  const Decimal pack = copy_.spec().packQuantity;
  Decimal length = pack;
  if (pack <= Decimal()) length = rows_.empty() ? Decimal() : typedOrZero(rows_.back()->length->get_text());
  addRowWith("1", length > Decimal() ? formatSalesQuantity(length) : "");
  // The copy is brought up to date before the layout, whose closing redraw then already counts the
  // new row.
  cutsChanged();
  buildSections();
  if (!focus) return;
  Gtk::Entry* pieces = rows_.back()->pieces.get();
  // After the row is drawn: its pieces input with the whole text selected.
  Glib::signal_idle().connect_once(whileAlive(*this, [pieces] {
    pieces->grab_focus();
    pieces->select_region(0, -1);
  }));
}

// Runs a turn after the click, so the index is tested against the rows as they are now. At least
// one row is kept.
void SaleSpecEditor::removeCutRow(std::size_t row) {
  if (row >= rows_.size() || rows_.size() < 2) return;
  // Both inputs must leave the old layout before the row that owns them is erased; the layout is
  // rebuilt only afterwards.
  unparented(*rows_[row]->pieces);
  unparented(*rows_[row]->length);
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
  cutsChanged();
  buildSections();
}

// Rebuilds the copy's cut list from all the inputs, incomplete rows included, so it matches rows_
// one to one: "2" with an empty length becomes 2 × 0. The places that send or list the cuts filter
// such rows themselves.
void SaleSpecEditor::cutsChanged() {
  copy_.cutPieces.clear();
  for (const auto& row : rows_) {
    copy_.cutPieces.push_back({typedOrZero(row->pieces->get_text()), typedOrZero(row->length->get_text())});
  }
  scheduleLinePlan();
  redrawFigures();
}

// Nothing is asked for a product that is neither cut nor produced, as it has no plan. The request
// is put together when the timer fires, so edits made during the wait are included.
void SaleSpecEditor::scheduleLinePlan() {
  if (!copy_.spec().canCutPlan && !isTrue(member(copy_.item, "is_production"))) return;
  planTimer_.start(kLinePlanWaitMs, [this] { sendLinePlan(); });
}

void SaleSpecEditor::sendLinePlan() {
  const std::optional<std::string> storeId = scope_->read(posStoreIdProvider);
  // Without a store or with a quantity of zero there is nothing to plan. The table then keeps what
  // it showed before.
  if (!storeId || copy_.figures().quantity <= Decimal()) return;
  // plan_ is left alone here: the earlier rows stay visible beside the spinner until the answer
  // replaces them. Only the message of an earlier failure is taken away.
  loading_ = true;
  message_.reset();
  redrawMaterials();
  Json params = {{"store_id", *storeId}, {"lines", Json::array({linePlanLine(copy_)})}};
  // whileAlive() drops the answer when the editor is gone; finished() covers an editor that has
  // already given its result but still exists.
  callSalesApi(*scope_, "line_plan", std::move(params), whileAlive(*this, [this](server::Outcome outcome) {
               if (finished()) return;
               if (outcome.ok()) {
                 const std::vector<Json> plans = core::jsonMapList(member(outcome.value, "plan"));
                 // One line was sent, so the first plan is the one for it. An answer without plans
                 // clears the table.
                 plan_ = plans.empty() ? std::nullopt : std::optional<Json>(plans.front());
               } else {
                 // Any failure gives this same text. The last plan is kept, so its rows stay
                 // listed below the message.
                 message_ = translateText("Cần kết nối mạng để tính NVL theo BOM");
               }
               // Reached after success and failure alike, so the spinner cannot be left turning.
               loading_ = false;
               redrawMaterials();
             }));
}

// Draws everything that follows from the copy, and reads it afresh instead of adjusting old
// figures. Returns at once while the price section, and with it the figures area, has not been
// built.
void SaleSpecEditor::redrawFigures() {
  if (!figures_) return;
  const SaleSpec spec = copy_.spec();
  const LineFigures f = copy_.figures();
  // An unknown stock is an empty optional, not zero, and gets its own text on the badge.
  const std::optional<Decimal> stock = copy_.catalogStock();
  const bool over = copy_.isOverStock(stock);

  clearAll(*stockChip_);
  const std::string stockText =
      stock ? translateText("Tồn {p} {stockUnit}{p2}", {{"p", formatSalesQuantity(*stock)},
                                                         {"stockUnit", copy_.stockUnit()},
                                                         {"p2", over ? translateText(" · vượt tồn") : ""}})
            : translateText("Tồn: chưa rõ");
  stockChip_->pack_start(*makeTintedBadge(stockText, over ? ui::status::alert : ui::status::success), Gtk::PACK_SHRINK);
  stockChip_->show_all();

  if (summary_) {
    clearAll(*summary_);
    summary_->pack_start(*figureRow(translateText("Tổng cắt"),
                                    f.totalLength > Decimal()
                                        ? formatSalesQuantity(f.totalLength) + " " + spec.measureUnit
                                        : "—",
                                    ui::status::success),
                         Gtk::PACK_SHRINK);
    // Only for goods stocked by the piece with a known pack size: there the cut length has to be
    // turned into whole units to take from stock.
    if (spec.stockBasis == "piece" && spec.packQuantity > Decimal() && f.totalLength > Decimal()) {
      summary_->pack_start(*figureRow(translateText("Cần dùng"), formatSalesQuantity(f.quantity) + " " + spec.saleUnit),
                           Gtk::PACK_SHRINK);
    }
    if (f.leftover > Decimal()) {
      summary_->pack_start(*figureRow(translateText("Dư sau cắt"), formatSalesQuantity(f.leftover) + " " + spec.measureUnit,
                                      ui::status::warning),
                           Gtk::PACK_SHRINK);
    }
    // Total length times the weight per measure, rounded to two decimals: 7.5 at 0.617 kg is
    // 4.6275 and shows as 4.63.
    if (spec.kgPerMeasure > Decimal() && f.totalLength > Decimal()) {
      summary_->pack_start(
          *figureRow(translateText("Khối lượng"),
                     "≈ " + formatSalesQuantity((f.totalLength * spec.kgPerMeasure).roundedTo(2)) + " kg"),
          Gtk::PACK_SHRINK);
    }
    // Incomplete rows are left out, and if none is left the whole production block is missing.
    std::vector<CutPiece> counted;
    for (const CutPiece& piece : copy_.cutPieces) {
      if (piece.pieces > Decimal() && piece.length > Decimal()) counted.push_back(piece);
    }
    if (!counted.empty()) {
      // Longest first; the stable sort keeps rows of equal length in the order typed. Rows 2 × 3,
      // 1 × 6 and 4 × 3 (pieces × length) come out as 1 × 6, 2 × 3, 4 × 3.
      std::stable_sort(counted.begin(), counted.end(), [](const CutPiece& a, const CutPiece& b) { return a.length > b.length; });
      auto* production = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
      production->pack_start(*ui::makeColouredText(translateText("CẦN SẢN XUẤT"), 11, 700, ui::status::warning, false),
                             Gtk::PACK_SHRINK);
      for (const CutPiece& piece : counted) {
        // Here the length stands before the pieces: 4 pieces of length 3 read "3 × 4", with 12 on
        // the right.
        production->pack_start(
            *figureRow(formatSalesQuantity(piece.length) + " " + spec.measureUnit + " × " + formatSalesQuantity(piece.pieces),
                       formatSalesQuantity(piece.pieces * piece.length) + " " + spec.measureUnit),
            Gtk::PACK_SHRINK);
      }
      auto* tint = Gtk::make_managed<ui::PaintedBox>(
          Gtk::ORIENTATION_VERTICAL, 0,
          [](const ui::AppPalette&) { return ui::BoxDecoration{ui::status::warning.withOpacity(0.06), ui::status::clear, 0, 8}; },
          ui::Padding{8, 6, 8, 6});
      tint->content().pack_start(*production, Gtk::PACK_SHRINK);
      summary_->pack_start(*tint, Gtk::PACK_SHRINK);
    }
    summary_->show_all();
  }

  clearAll(*figures_);
  // With cuts or boxes the quantity is computed and has no input of its own, so it is shown here.
  if (!copy_.cutPieces.empty() || !copy_.boxSelections.empty()) {
    figures_->pack_start(*figureRow(translateText("Số lượng"), formatSalesQuantity(f.quantity) + " " + spec.saleUnit),
                         Gtk::PACK_SHRINK);
  }
  // Visible only while the field is empty; it tells which price per kg the total is being computed
  // with.
  pricePerKg_.set_placeholder_text(f.pricePerKg > Decimal() ? formatGroupedNumber(f.pricePerKg) : "");
  if (copy_.pricedByWeight && f.weightKg > Decimal()) {
    figures_->pack_start(*startText(translateText("Tính theo {p} kg × {p2}/kg",
                                                  {{"p", formatSalesQuantity(f.weightKg.roundedTo(2))},
                                                   {"p2", formatVnd(f.pricePerKg)}}),
                                    12, 400, "qv-fg-muted"),
                         Gtk::PACK_SHRINK);
  }
  auto* total = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  total->pack_start(*startText(translateText("Thành tiền"), 14, 600), Gtk::PACK_SHRINK);
  Gtk::Label* amount = ui::makeText(formatVnd(f.amount), 22, 800, "qv-fg-accent");
  amount->set_name("spec-amount");
  total->pack_end(*amount, Gtk::PACK_SHRINK);
  figures_->pack_start(*total, Gtk::PACK_SHRINK);
  figures_->show_all();

  // Exceeding the stock is a warning and does not block the order. The apply button depends on the
  // quantity alone.
  overStock_->set_visible(over);
  applyButton_->set_sensitive(f.quantity > Decimal());
  redrawMaterials();
}

// Draws the materials from plan_, loading_ and message_, which can hold at the same time: old rows
// may stand below a spinner or a message.
void SaleSpecEditor::redrawMaterials() {
  if (!materials_) return;
  clearAll(*materials_);
  const std::vector<Json> rows = plan_ ? core::jsonMapList(member(*plan_, "material_fulfillment")) : std::vector<Json>{};
  // With nothing to say, not even the title is drawn, so the panel shows no empty heading.
  if (!loading_ && !message_ && rows.empty()) return;
  auto* title = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  title->pack_start(*ui::makeColouredText(translateText("NVL CẦN CHO SẢN XUẤT"), 11, 700, kMaterialPurple, false),
                    Gtk::PACK_SHRINK);
  if (loading_) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(12, 12);
    spinner->start();
    title->pack_start(*spinner, Gtk::PACK_SHRINK);
  }
  materials_->pack_start(*title, Gtk::PACK_SHRINK);
  if (message_) materials_->pack_start(*startText(*message_, 11.5, 400, "qv-fg-muted"), Gtk::PACK_SHRINK);
  if (!rows.empty()) {
    auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    head->pack_start(*startText("NVL", 10.5, 700, "qv-fg-muted"), Gtk::PACK_EXPAND_WIDGET);
    head->pack_start(*ui::makeText(translateText("CẦN"), 10.5, 700, "qv-fg-muted"), Gtk::PACK_SHRINK);
    head->pack_start(*ui::makeText(translateText("TẠI KHO"), 10.5, 700, "qv-fg-muted"), Gtk::PACK_SHRINK);
    materials_->pack_start(*head, Gtk::PACK_SHRINK);
  }
  for (const Json& row : rows) {
    const std::string unit = jsonTextForm(member(row, "unit"));
    const bool enough = isTrue(member(row, "enough_at_store"));
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    Gtk::Label* name = ui::makeColouredText(jsonTextForm(member(row, "material_name")), 12, 600, kMaterialPurple, true);
    name->set_xalign(0);
    line->pack_start(*name, Gtk::PACK_EXPAND_WIDGET);
    line->pack_start(*ui::makeText(number(member(row, "need_qty")) + " " + unit, 12, 500), Gtk::PACK_SHRINK);
    // The stock in the production store, green or red by the server's own verdict; the amounts are
    // not compared here.
    line->pack_start(*ui::makeColouredText(number(member(row, "stock_at_production")) + " " + unit, 12, 600,
                                           enough ? ui::status::success : ui::status::alert, false),
                     Gtk::PACK_SHRINK);
    materials_->pack_start(*line, Gtk::PACK_SHRINK);
    std::string status;
    ui::AppColor colour = ui::status::alert;
    // Three cases, taken from the server's flags: enough in the production store (green), enough
    // only when other stores are counted (amber, needs a transfer), or too little everywhere (red,
    // the preset colour). With 10 needed, 4 at production and 15 in total, flagged as enough in
    // total, the second text names the 15.
    if (enough) {
      const Json& store = member(row, "production_store_name");
      status = "Đủ NVL tại " + (store.is_null() ? std::string("kho sản xuất") : jsonTextForm(store));
      colour = ui::status::success;
    } else if (isTrue(member(row, "enough_total"))) {
      status = "Thiếu tại kho SX — kho khác còn " + number(member(row, "stock_total")) + " " + unit + ", cần chuyển kho";
      colour = ui::status::warning;
    } else {
      status = translateText("Thiếu tồn toàn hệ thống (còn {p} {p2}) — cần nhập NVL",
                             {{"p", number(member(row, "stock_total"))}, {"p2", unit}});
    }
    auto* statusRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    statusRow->pack_start(*ui::makeColouredIcon(enough ? ui::glyph::checkCircle : ui::glyph::warning, 13, colour), Gtk::PACK_SHRINK);
    Gtk::Label* text = ui::makeColouredText(status, 11.5, 500, colour, false);
    text->set_line_wrap(true);
    text->set_xalign(0);
    statusRow->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
    materials_->pack_start(*statusRow, Gtk::PACK_SHRINK);
  }
  materials_->show_all();
}

// Tests the quantity again, because the button's sensitivity is only as recent as the last redraw.
// The edited copy is the answer; it is up to the caller to put it into the cart.
void SaleSpecEditor::apply() {
  if (copy_.figures().quantity <= Decimal()) return;
  finish(copy_);
}

// done receives the edited line, or an empty optional when the editor was cancelled. The given
// line is copied by the editor and need not outlive this call.
void showSaleSpecEditor(Gtk::Widget& context, Scope& scope, const CartLine& line,
                        std::function<void(std::optional<CartLine>)> done) {
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  auto* dialog = new SaleSpecEditor(parent, scope, line, std::move(done));
  // The constructor has already shown the contents, so presenting the window is enough; a
  // show_all() is not needed.
  dialog->present();
}

}  // namespace qv::sales
