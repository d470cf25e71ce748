/*
 * Shows a modal dialog that edits one number of a cart line, either a unit price or a quantity,
 * and answers the new value or none. The request fixes the mode at construction, and the mode
 * decides the input's format, the parser, the checks on save and the hints shown. The text in the
 * input is the only copy of the current value: typing, the step buttons and the list price reset
 * all change that text, and redraw() then derives the hints from it. Nothing reaches the caller
 * before save() accepts the value and finishes the dialog.
 */
#include "app/sales/views/sales_views_line_value_editor.h"

#include <glibmm/markup.h>

#include <utility>

#include "app/sales/state/sales_format.h"
#include "app/sales/views/sales_views_cart_controls.h"
#include "app/sales/views/sales_views_line_words.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::sales {

namespace {

using core::translateText;

constexpr int kEditorMaxWidth = 380;


}  // namespace

// The nullopt handed to the base is the answer for a dialog that ends without a saved value. The
// request is moved into request_ before the body runs, so the body must read request_ and not the
// emptied parameter.
LineValueEditor::LineValueEditor(Gtk::Window* parent, LineValueRequest request, Done done)
    : AnswerDialog(std::move(done), std::nullopt), request_(std::move(request)) {
  ui::prepareModalWindow(*this, parent);
  const std::string title = request_.priceMode ? translateText("Đơn giá") : translateText("Số lượng");
  setAccessible(*this, title, AccessibleRole::dialog);
  Gtk::Box* column = addDialogColumn(*this, kEditorMaxWidth, 10);
  column->pack_start(*startText(title, 16, 700), Gtk::PACK_SHRINK);
  column->pack_start(*startText(request_.subtitle, 12.5, 400, "qv-fg-muted", true), Gtk::PACK_SHRINK);

  auto* inputRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  input_.set_hexpand(true);
  input_.set_alignment(0.5);
  setAccessibleName(input_, title);
  // The number is the dialog's most prominent text.
  ui::applyCss(input_, "* { font-size: 22px; font-weight: 700; }");
  if (request_.priceMode) {
    ui::installAmountFormatter(input_, ui::AmountFormat::thousands);
    input_.set_text(formatGroupedNumber(request_.initialValue));
    inputRow->pack_start(input_, Gtk::PACK_EXPAND_WIDGET);
    inputRow->pack_start(*ui::makeText("₫", 16, 600, "qv-fg-muted"), Gtk::PACK_SHRINK);
  } else {
    ui::installAllowedCharacters(input_, request_.allowDecimal ? ".," : "");
    input_.set_text(formatSalesQuantity(request_.initialValue));
    Gtk::Button* minus = ui::makeIconButton(ui::glyph::minus, 20, translateText("Bớt"));
    minus->signal_clicked().connect([this] { step(-1); });
    Gtk::Button* plus = ui::makeIconButton(ui::glyph::add, 20, translateText("Thêm"));
    plus->signal_clicked().connect([this] { step(1); });
    inputRow->pack_start(*minus, Gtk::PACK_SHRINK);
    inputRow->pack_start(input_, Gtk::PACK_EXPAND_WIDGET);
    inputRow->pack_start(*ui::makeText(request_.unit, 14, 500, "qv-fg-muted"), Gtk::PACK_SHRINK);
    inputRow->pack_start(*plus, Gtk::PACK_SHRINK);
  }
  column->pack_start(*inputRow, Gtk::PACK_SHRINK);
  errorLabel_ = startText("", 12, 500, "qv-fg-danger");
  // Kept out of show_all(), which would otherwise reveal the empty label when the column is shown;
  // redraw() alone decides its visibility. The words and stock labels below follow the same rule.
  errorLabel_->set_no_show_all(true);
  column->pack_start(*errorLabel_, Gtk::PACK_SHRINK);
  words_ = startText("", 12.5, 400, "qv-fg-muted");
  words_->set_line_wrap(true);
  words_->set_no_show_all(true);
  column->pack_start(*words_, Gtk::PACK_SHRINK);
  listRow_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  column->pack_start(*listRow_, Gtk::PACK_SHRINK);
  stockLine_ = ui::makeText("", 12.5, 500);
  stockLine_->set_line_wrap(true);
  stockLine_->set_justify(Gtk::JUSTIFY_CENTER);
  stockLine_->set_no_show_all(true);
  column->pack_start(*stockLine_, Gtk::PACK_SHRINK);

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  buttons->set_margin_top(6);
  buttons->pack_start(*makeSalesButton(translateText("Huỷ"), ButtonWeight::plain, [this] { finish(std::nullopt); }),
                      Gtk::PACK_SHRINK);
  buttons->pack_start(*makeSalesButton(translateText("Lưu"), ButtonWeight::filled, [this] { save(); }),
                      Gtk::PACK_SHRINK);
  column->pack_start(*buttons, Gtk::PACK_SHRINK);

  // Connected after the initial text is set and all the labels exist, because redraw()
  // dereferences those labels. An error left by a failed save goes away with the user's next edit.
  input_.signal_changed().connect([this] {
    if (!writing_) error_.reset();
    redraw();
  });
  input_.signal_activate().connect([this] { save(); });
  column->show_all();
  redraw();
  input_.grab_focus();
  // Taking focus can select the whole entry; moving the caret to the end drops that selection, so
  // the first key typed adds to the number instead of replacing it.
  input_.set_position(-1);
}

LineValueEditor::~LineValueEditor() { answerIfUnfinished(); }

// Reads the input afresh with the parser of the current mode. None means the text is not a number,
// which save() reports as an error and step() counts as zero.
std::optional<Decimal> LineValueEditor::currentValue() const {
  const std::string text = input_.get_text();
  return request_.priceMode ? parseVnNumber(text) : typedQuantity(text);
}

// A quantity must be above zero, while a price may be zero but not negative. Stock is not checked
// here, so a quantity above it can still be saved.
void LineValueEditor::save() {
  const std::optional<Decimal> value = currentValue();
  if (!value) {
    error_ = translateText("Nhập số hợp lệ");
  } else if (!request_.priceMode && *value <= Decimal()) {
    error_ = translateText("Số lượng phải lớn hơn 0");
  } else if (request_.priceMode && value->negative()) {
    error_ = translateText("Giá không được âm");
  } else {
    // Only a quantity without decimals is rounded to a whole number; prices and decimal quantities
    // are answered as parsed.
    const bool whole = !request_.priceMode && !request_.allowDecimal;
    finish(whole ? value->roundedTo(0) : *value);
    // Returning here keeps redraw() from touching the dialog once it has answered.
    return;
  }
  redraw();
}

void LineValueEditor::writeValue(const std::string& text) {
  error_.reset();
  input_.set_text(text);
  input_.set_position(-1);
  redraw();
}

// A result of zero or less is ignored and the text stays: 1 minus 1 does nothing, 1.5 minus 1
// gives 0.5, and unreadable text plus 1 gives 1.
void LineValueEditor::step(int delta) {
  const Decimal next = currentValue().value_or(Decimal()) + Decimal::whole(delta);
  if (next > Decimal()) writeValue(formatSalesQuantity(next));
}

// Only rewrites the input; the user still has to save. Without a list price it does nothing.
void LineValueEditor::resetToListPrice() {
  if (request_.listPrice) writeValue(formatGroupedNumber(*request_.listPrice));
}

// Safe to repeat at any time after construction, since it rebuilds every hint from the input,
// request_ and error_.
void LineValueEditor::redraw() {
  errorLabel_->set_text(error_.value_or(""));
  errorLabel_->set_visible(error_.has_value());
  const std::optional<Decimal> value = currentValue();

  const bool wordsShown = request_.priceMode && value && *value > Decimal();
  // The words are escaped because set_markup() parses its argument, and a stray & or < would break
  // the italic text.
  words_->set_markup(wordsShown ? "<i>" + Glib::Markup::escape_text(amountInWords(*value)) + "</i>" : "");
  words_->set_visible(wordsShown);

  clearAll(*listRow_);
  if (request_.priceMode && request_.listPrice && *request_.listPrice > Decimal()) {
    listRow_->pack_start(*startText(translateText("Giá niêm yết {p}", {{"p", formatVnd(*request_.listPrice)}}), 12.5, 400,
                                    "qv-fg-muted"),
                         Gtk::PACK_SHRINK);
    // The badge and the reset button appear only when there is a difference to show. With a list
    // price of 100000, a price of 90000 gets the loss colour and 110000 the success colour.
    if (const auto difference = priceDifferenceText(value, request_.listPrice)) {
      const bool below = value && *value < *request_.listPrice;
      listRow_->pack_start(*makeTintedBadge(*difference, below ? ui::status::loss : ui::status::success),
                           Gtk::PACK_SHRINK);
      listRow_->pack_end(*makeSalesButton(translateText("Đặt lại"), ButtonWeight::plain, [this] { resetToListPrice(); }),
                         Gtk::PACK_SHRINK);
    }
    listRow_->show_all();
  }

  // Tests that a stock figure was given, not that it is positive, so a stock of 0 is still shown
  // and a quantity of 1 then brings the warning.
  const bool stockShown = !request_.priceMode && request_.stock.has_value();
  stockLine_->set_visible(stockShown);
  if (stockShown) {
    const std::string stock = formatSalesQuantity(*request_.stock);
    // Strictly greater: with 10 in stock, 10 keeps the muted line and 11 turns it into a warning.
    if (value && *value > *request_.stock) {
      stockLine_->set_text("Vượt tồn kho hiện có (" + stock + " " + request_.unit + ") — vẫn bán được, kho sẽ xử lý.");
      ui::setTextColour(*stockLine_, ui::status::warning);
    } else {
      stockLine_->set_text(translateText("Tồn hiện có: {p} {unit}", {{"p", stock}, {"unit", request_.unit}}));
      ui::setTextColour(*stockLine_, ui::AppPalette::of(*this).muted);
    }
  }
}

void showLineValueEditor(Gtk::Widget& context, LineValueRequest request,
                         std::function<void(std::optional<Decimal>)> done) {
  // get_toplevel() returns the topmost widget even when it is not a window, so the cast gives a
  // null parent for a context not yet placed in one.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  auto* dialog = new LineValueEditor(parent, std::move(request), std::move(done));
  dialog->present();
}

}  // namespace qv::sales
