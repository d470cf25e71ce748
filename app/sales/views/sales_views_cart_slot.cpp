/*
 * Draws the cart as a scrolling, read-only column of names and quantities, wraps that view as a
 * panel the point of sale can place, and passes a line meant for the specification editor straight
 * back to its caller.
 */
#include "app/sales/views/sales_views_cart_slot.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/sales/state/sales_cart.h"
#include "app/sales/state/sales_format.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::sales {

namespace {

// The cart's lines as plain rows under their count.
class PlainCartPanel : public View {
 protected:
  Gtk::Widget* build() override {
    const auto lines = watch(posCartProvider);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    column->set_margin_start(14);
    column->set_margin_end(14);
    column->set_margin_top(14);
    // The number is the count of cart lines, not of pieces: two lines with quantities 3 and 5 show
    // 2, and an empty cart shows 0 with no rows below.
    auto* title = ui::makeText(ui::translateText("Giỏ hàng ({length})", {{"length", std::to_string(lines.size())}}), 15,
                               700, "qv-fg-text");
    title->set_xalign(0);
    column->pack_start(*title, Gtk::PACK_SHRINK);
    for (const CartLine& line : lines) {
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      auto* name = ui::makeText(line.displayName(), 13, 500, "qv-fg-text", true);
      name->set_xalign(0);
      // The name takes the spare width, so the quantity packed from the end stays at the right
      // edge.
      row->pack_start(*name, Gtk::PACK_EXPAND_WIDGET);
      row->pack_end(*ui::makeText(formatSalesQuantity(line.quantity), 13, 600, "qv-fg-muted"), Gtk::PACK_SHRINK);
      column->pack_start(*row, Gtk::PACK_SHRINK);
    }
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    // With no sideways scrolling the column has to fit the panel's width; only its height may
    // overflow.
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->add(*column);
    return scroller;
  }
};

}  // namespace

Gtk::Widget* buildPosCartPanel(Scope& scope) {
  auto* panel = Gtk::make_managed<PlainCartPanel>();
  // The scope is set before the panel is handed out, because build reads the cart through it.
  panel->setScope(&scope);
  setAccessible(*panel, ui::translateText("Giỏ hàng"), AccessibleRole::panel);
  return panel;
}

void showSaleSpecEditor(Gtk::Widget&, Scope&, const CartLine& line, std::function<void(std::optional<CartLine>)> done) {
  // Until the editor is here the line goes in as it is.
  done(line);
}

}  // namespace qv::sales
