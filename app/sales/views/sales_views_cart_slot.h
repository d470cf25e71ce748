// Where the point of sale puts its cart panel: beside the product grid on a wide tab, in the
// cart sheet on a narrow one.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <optional>

#include "app/sales/state/sales_cart.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::sales {

// A new managed cart panel over the account's cart.
Gtk::Widget* buildPosCartPanel(Scope& scope);

// The sale specification editor over line (boxes, cut lengths, weight); done hears the line to
// put into the cart, or none when the editor was closed without one.
void showSaleSpecEditor(Gtk::Widget& context, Scope& scope, const CartLine& line,
                        std::function<void(std::optional<CartLine>)> done);

}  // namespace qv::sales
