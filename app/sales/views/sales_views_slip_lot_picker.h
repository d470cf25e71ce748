// The batch picker of one export slip line: the server's plan of batches, the quantity taken
// from each (by hand, by ticking or first in, first out), and the confirmation of that choice.
#pragma once

#include <gtkmm/checkbutton.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/sales/state/sales_slip_lots.h"
#include "app/sales/views/sales_views_slip_line_card.h"
#include "app/server/server_outcome.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

class LotPicker : public ui::AnswerDialog<bool> {
 public:
  // Asks for the line's plan at once; done(true) only after the server took a confirmation.
  LotPicker(Gtk::Window* parent, Scope& scope, std::string orderId, Json line, Done done);
  ~LotPicker() override;

  Decimal needQuantity() const;
  Decimal pickedTotal() const { return choice_.total(); }
  std::string unitText() const;
  void setLotQuantity(const std::string& lotId, Decimal quantity);
  void splitFifo();
  void confirm();

  const std::optional<Json>& plan() const { return plan_; }
  const std::optional<std::string>& error() const { return error_; }
  bool busy() const { return busy_; }
  const LotChoice& choice() const { return choice_; }
  // Green once the choice meets the need, amber otherwise.
  ui::AppColor pickedTextColour() const;

 private:
  struct LotRow {
    Json lot;
    Gtk::CheckButton* tick = nullptr;
    Gtk::Entry* field = nullptr;
  };
  void planArrived(server::Outcome outcome);
  void buildPlan();
  Gtk::Widget* buildLotRow(const Json& lot);
  void ticked(const std::string& lotId);
  void typed(const std::string& lotId);
  void refresh();

  Scope* scope_;
  std::string orderId_;
  Json line_;
  std::optional<Json> plan_;
  std::optional<std::string> error_;
  bool busy_ = false;
  bool syncing_ = false;
  LotChoice choice_;
  std::map<std::string, LotRow> rows_;
  Gtk::Box* body_ = nullptr;
  Gtk::Label* pickedText_ = nullptr;
  Gtk::DrawingArea* bar_ = nullptr;
  Gtk::Label* errorLine_ = nullptr;
  Gtk::Button* fifo_ = nullptr;
  SlipBusyButton confirm_;
};

}  // namespace qv::sales
