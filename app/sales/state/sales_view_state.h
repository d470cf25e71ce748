// Which tab of the sales section is shown and which order is open, kept while the account is open.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/core_enums.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::sales {

// The section's tabs (their order is `salesTabs`').
using core::SalesView;

inline const StateHolder<SalesView> salesViewProvider{"salesViewProvider", SalesView::dashboard};
// The order whose detail the orders view shows; none closes it.
inline const StateHolder<std::optional<std::string>> salesSelectedOrderProvider{"salesSelectedOrderProvider",
                                                                                std::nullopt};

// Opens an order: its id, then the orders tab.
void openSalesOrder(Scope& scope, const std::string& orderId);

// The sales holders each account keeps its own copy of.
std::vector<HolderOverride> salesAccountLocals();

}  // namespace qv::sales
