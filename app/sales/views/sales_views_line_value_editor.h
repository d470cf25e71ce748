// The order line editor: one number of a cart line, its quantity (with minus and plus and the
// stock it is compared with) or its unit price (in words, against the list price). It only
// answers the number; the cart panel applies it.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>

#include "app/sales/state/sales_decimal.h"
#include "app/ui_kit/ui_kit_dialogs.h"

namespace qv::sales {

struct LineValueRequest {
  bool allowDecimal = false;
  std::optional<Decimal> listPrice;  // price mode only
  bool priceMode = false;
  std::string subtitle;
  std::optional<Decimal> stock;  // quantity mode only
  std::string unit;
  Decimal initialValue;
};

class LineValueEditor : public ui::AnswerDialog<std::optional<Decimal>> {
 public:
  LineValueEditor(Gtk::Window* parent, LineValueRequest request, Done done);
  ~LineValueEditor() override;

  Gtk::Entry& input() { return input_; }
  // "Lưu" and Enter: closes with the value, or shows why not.
  void save();
  // Minus and plus: only a result above 0 is written.
  void step(int delta);
  // "Đặt lại": the list price back in the input.
  void resetToListPrice();
  // The input read as the mode reads it; none when it is not a number.
  std::optional<Decimal> currentValue() const;
  const std::optional<std::string>& error() const { return error_; }

 private:
  void redraw();
  void writeValue(const std::string& text);

  LineValueRequest request_;
  std::optional<std::string> error_;
  Gtk::Entry input_;
  Gtk::Label* errorLabel_ = nullptr;
  Gtk::Label* words_ = nullptr;
  Gtk::Box* listRow_ = nullptr;
  Gtk::Label* stockLine_ = nullptr;
  bool writing_ = false;
};

// Opens the editor over context's window; done hears the number, or none when dismissed.
void showLineValueEditor(Gtk::Widget& context, LineValueRequest request,
                         std::function<void(std::optional<Decimal>)> done);

}  // namespace qv::sales
