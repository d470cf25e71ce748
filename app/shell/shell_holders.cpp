/*
 * Raises the shell's refresh counters and gathers the overrides that give an account scope its own
 * state. The list joins three kinds of entry: holders that simply keep a local value, lists
 * supplied by the feature modules, and summary holders whose loader is set here.
 */
#include "app/shell/shell_holders.h"

#include "app/ai/platform/store/ai_store_section.h"
#include "app/ai/platform/worker/ai_worker_holders.h"
#include "app/approvals/signing/signing_history.h"
#include "app/approvals/signing/signing_local_signer.h"
#include "app/channels/channels_state.h"
#include "app/documents/documents_browse.h"
#include "app/documents/mail/mail_box.h"
#include "app/documents/mail/mail_connect.h"
#include "app/documents/mail/mail_connect_state.h"
#include "app/planning/planning_state.h"
#include "app/sales/state/sales_orders_list.h"
#include "app/sales/state/sales_pos_products.h"
#include "app/sales/state/sales_stock_list.h"
#include "app/sales/state/sales_view_state.h"
#include "app/calls/center/calls_center_appointments.h"
#include "app/calls/center/calls_center_auto_dial.h"
#include "app/calls/center/calls_center_call_mode.h"
#include "app/calls/center/calls_center_history_loaders.h"
#include "app/shell/shell_call_center.h"
#include "app/shell/shell_summaries.h"

namespace qv::shell {

// Uses read rather than watch, so the caller does not start to depend on the counter it raises. A
// counter at 4 becomes 5 and the call returns 4; what matters to those watching is that the value
// changed, not its size.
int bumpRefresh(Scope& scope, const StateHolder<int>& counter) {
  const int previous = scope.read(counter);
  scope.set(counter, previous + 1);
  return previous;
}

// A settable holder that belongs to an account has to be in this list, either directly or through
// its module's function. One left out would not get its own copy in the account scope, and its
// value could carry over from one session to the next.
std::vector<HolderOverride> shellAccountLocals() {
  std::vector<HolderOverride> locals;
  // The holders have different value types, so they are listed through their common base. The list
  // type is spelled out because it cannot be deduced from pointers of different types.
  for (const HolderBase* holder : std::initializer_list<const HolderBase*>{
           &currentSectionProvider, &openConversationIdProvider, &infoPanelOpenProvider, &chatPaneLayoutProvider,
           &careRefreshProvider, &approvalsRefreshProvider, &documentsRefreshProvider,
           &marketingRefreshProvider,
           // The bridge's settings and status are the account's: they read its database.
           &signing::localSignerRefreshProvider,
           &callCenterProvider, &calls::callModeProvider, &calls::autoDialProvider, &calls::dialerSettingsProvider,
           &calls::appointmentsFilterProvider, &calls::appointmentsRefreshProvider}) {
    locals.push_back(keepLocal(*holder));
  }
  // Each module returns its own list by value. The loop keeps that temporary alive until it ends,
  // so the entries can be moved out instead of copied.
  for (auto& local : calls::callHistoryAccountLocals()) locals.push_back(std::move(local));
  for (auto& local : tasks::tasksAccountLocals()) locals.push_back(std::move(local));
  for (auto& local : channels::channelsAccountLocals()) locals.push_back(std::move(local));
  for (auto& local : planning::planningAccountLocals()) locals.push_back(std::move(local));
  for (auto& local : documents::documentsAccountLocals()) locals.push_back(std::move(local));
  for (auto& local : documents::mailAccountLocals()) locals.push_back(std::move(local));
  for (auto& local : signing::signingAccountLocals()) locals.push_back(std::move(local));
  locals.push_back(callCenterControllerOverride());
  // These entries name a loader as well, so the value is computed within the account scope from
  // that account's data, rather than only being stored there.
  locals.push_back(overrideWith(taskBootstrapProvider, loadTaskBootstrap));
  locals.push_back(overrideWith(channelsSummaryProvider, loadChannelsSummary));
  locals.push_back(overrideWith(careSummaryProvider, loadCareSummary));
  locals.push_back(overrideWith(documentsSummaryProvider, loadDocumentsSummary));
  for (auto& local : documents::connectAccountLocals()) locals.push_back(std::move(local));
  // The loader for this holder is the shell's, while the rest of the connect state comes from the
  // module's own list above.
  locals.push_back(overrideWith(documents::connectBootstrapProvider, loadConnectBootstrap));
  for (auto& local : sales::salesAccountLocals()) locals.push_back(std::move(local));
  for (auto& local : sales::posGridAccountLocals()) locals.push_back(std::move(local));
  for (auto& local : sales::ordersAccountLocals()) locals.push_back(std::move(local));
  for (auto& local : sales::stockListAccountLocals()) locals.push_back(std::move(local));
  locals.push_back(overrideWith(salesSummaryProvider, loadSalesSummary));
  for (auto& local : settings::notificationAccountLocals()) locals.push_back(std::move(local));
  for (auto& local : ai::aiAccountLocals()) locals.push_back(std::move(local));
  for (auto& local : ai::aiHubAccountLocals()) locals.push_back(std::move(local));
  for (auto& local : chat::chatStateAccountLocals()) locals.push_back(std::move(local));
  return locals;
}

}  // namespace qv::shell
