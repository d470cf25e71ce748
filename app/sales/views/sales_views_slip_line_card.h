// One line of a warehouse export slip: the product with its tags and cut plan, its batch state,
// the batches it leaves from, and the ways to fix them while the slip is pending.
#pragma once

#include <gtkmm/spinner.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/sales/views/sales_views_cart_controls.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

// A button with a glyph before its label (translated), named by the label; filled ones may take
// the success colour.
Gtk::Button* makeSlipButton(char32_t glyph, const std::string& label, ButtonWeight weight, std::function<void()> action,
                            bool success = false);
// A filled button whose glyph and label give way to a small white spinner while busy.
struct SlipBusyButton {
  Gtk::Button* button = nullptr;
  Gtk::Widget* label = nullptr;
  Gtk::Widget* spinner = nullptr;
  void setBusy(bool busy) const;
};
SlipBusyButton makeSlipBusyButton(char32_t glyph, const std::string& label, std::function<void()> action,
                                  bool success = false);
// A chip as narrow as its content: the optional glyph and the text in colour on colour at 10 %.
Gtk::Widget* lineTagChip(const std::string& text, const ui::AppColor& colour, std::optional<char32_t> glyph = {});


struct SlipLineCardFields {
  Json line;
  int position = 1;
  bool slipPending = false;
  bool lineBusy = false;
  std::function<void()> onPickLots;
  std::function<void()> onConfirmPlanned;
};

// Whether the card offers its actions: a pending slip, a line id, and a line not yet picked or
// whose batches may still change.
bool slipLineCanAct(const Json& line, bool slipPending);

class ExportSlipLineCard : public ui::PaintedBox {
 public:
  explicit ExportSlipLineCard(SlipLineCardFields fields);
  // The line's own work starts or ends: the progress shows and the buttons rest, in place (the
  // card keeps its size, so a long slip is not laid out again).
  void setLineBusy(bool busy);

 private:
  SlipLineCardFields fields_;
  Gtk::Spinner* spinner_ = nullptr;
  std::vector<Gtk::Button*> actions_;
};

}  // namespace qv::sales
