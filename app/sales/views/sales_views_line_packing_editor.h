// The packing editor ("Quy cách"): one cart line sold by boxes, cut lengths or weight, edited on a
// copy. "Áp dụng" answers the copy; every other way out answers none and the cart is untouched.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sales/state/sales_cart.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_timer.h"

namespace qv::sales {

// The material request waits this long after the last change of the cut rows.
inline constexpr std::int64_t kLinePlanWaitMs = 450;

// The "line_plan" line of an edited copy: id, quantity, price and the cut pieces that count.
Json linePlanLine(const CartLine& line);

class SaleSpecEditor : public ui::AnswerDialog<std::optional<CartLine>> {
 public:
  SaleSpecEditor(Gtk::Window* parent, Scope& scope, const CartLine& line, Done done);
  ~SaleSpecEditor() override;

  const CartLine& copy() const { return copy_; }
  std::size_t cutRowCount() const { return rows_.size(); }
  Gtk::Entry& piecesInput(std::size_t row) { return *rows_[row]->pieces; }
  Gtk::Entry& lengthInput(std::size_t row) { return *rows_[row]->length; }
  void addCutRow(bool focus);
  void removeCutRow(std::size_t row);
  void apply();

 private:
  // A row's inputs outlive the sections around them, which are built again on a box or basis change.
  struct CutRow {
    std::unique_ptr<Gtk::Entry> pieces = std::make_unique<Gtk::Entry>();
    std::unique_ptr<Gtk::Entry> length = std::make_unique<Gtk::Entry>();
  };
  void buildSections();
  Gtk::Widget* buildBoxes();
  Gtk::Widget* buildCutRows();
  Gtk::Widget* buildPrice();
  Gtk::Widget* buildSummary();
  void addRowWith(const std::string& pieces, const std::string& length);
  void cutsChanged();
  void scheduleLinePlan();
  void sendLinePlan();
  void redrawFigures();
  void redrawMaterials();

  Scope* scope_;
  CartLine copy_;
  std::vector<std::unique_ptr<CutRow>> rows_;
  bool wide_ = false;
  Gtk::Box* body_ = nullptr;
  Gtk::Box* summary_ = nullptr;
  Gtk::Box* figures_ = nullptr;
  Gtk::Box* materials_ = nullptr;
  Gtk::Box* stockChip_ = nullptr;
  Gtk::Label* overStock_ = nullptr;
  Gtk::Button* applyButton_ = nullptr;
  Gtk::Entry quantity_;
  Gtk::Entry unitPrice_;
  Gtk::Entry pricePerKg_;
  std::optional<Json> plan_;
  bool loading_ = false;
  std::optional<std::string> message_;
  Timer planTimer_;
};

// Opens the editor for line over context's window; done hears the edited copy, or none.
void showSaleSpecEditor(Gtk::Widget& context, Scope& scope, const CartLine& line,
                        std::function<void(std::optional<CartLine>)> done);

}  // namespace qv::sales
