/*
 * Opens an order in the sales section and gathers the holders that each account needs its own copy
 * of, working through the given scope and keeping no state here.
 */
#include "app/sales/state/sales_view_state.h"

#include "app/sales/state/sales_cart.h"
#include "app/sales/state/sales_catalog_sync.h"
#include "app/sales/state/sales_dashboard_report.h"
#include "app/sales/state/sales_order_queue.h"
#include "app/sales/state/sales_session.h"
#include "app/sales/state/sales_slip_list.h"
#include "app/sales/state/sales_stock_levels.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::sales {

void openSalesOrder(Scope& scope, const std::string& orderId) {
  // The id goes first, so a view that reacts to the tab change already finds the order it has to
  // show.
  scope.set(salesSelectedOrderProvider, orderId);
  scope.set(salesViewProvider, SalesView::orders);
}

std::vector<HolderOverride> salesAccountLocals() {
  std::vector<HolderOverride> locals;
  // Holders of different value types fit one list only through pointers to their common base.
  for (const HolderBase* holder : std::initializer_list<const HolderBase*>{
           &salesViewProvider, &salesSelectedOrderProvider, &posCartProvider, &saleModeProvider,
           &salesRefreshProvider, &posStoreIdProvider, &offlineQueueStateProvider,
           &stockRevisionProvider, &posCatalogSyncStatusProvider,
           &posCatalogResyncRequest, &posCatalogRevisionProvider, &dashboardScopeProvider,
           &dashboardDayProvider, &exportSlipStateProvider, &exportSlipQueryProvider}) {
    locals.push_back(keepLocal(*holder));
  }
  return locals;
}

}  // namespace qv::sales
