/*
 * Settles which store the point of sale works in and raises the counter that makes sales loaders
 * reload. The session holder reads the saved choice as it is built; until that answer comes, a
 * default is only remembered, while a user's choice applies at once. All of them share one Start
 * record and an alive flag that ends their access to the scope.
 */
#include "app/sales/state/sales_session.h"

#include <cstdint>

#include "app/sales/state/sales_json.h"
#include "app/sales/state/sales_local_store.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

int bumpSalesRefresh(Scope& scope) {
  const int previous = scope.read(salesRefreshProvider);
  scope.set(salesRefreshProvider, previous + 1);
  return previous;
}

const Holder<std::optional<Json>> salesSummaryProvider{"salesSummaryProvider",
                                                       [](Ref&) { return std::optional<Json>(); }};

std::string defaultStoreIdOf(const Json& answer) {
  const Json& id = member(answer, "default_store_id");
  if (id.is_string()) return id.get<std::string>();
  if (id.is_number()) return id.dump();
  return "";
}

void PosSession::selectStore(const std::string& storeId) const {
  if (!*alive_) return;
  start_->userChose = true;
  scope_->set(posStoreIdProvider, storeId);
  scope_->read(salesLocalStoreProvider)->put("store_id", {{"id", storeId}, {"explicit", true}});
}

// A default is never saved, so it cannot come back as the user's choice. If "3" arrives before the
// saved choice is read, it waits: a saved explicit "8" wins, otherwise "3" is set.
void PosSession::setDefaultStore(const std::string& storeId) const {
  if (!*alive_ || storeId.empty() || scope_->read(posStoreIdProvider)) return;
  if (!start_->savedRead) {
    start_->pendingDefault = storeId;
    return;
  }
  scope_->set(posStoreIdProvider, storeId);
}

const Holder<std::shared_ptr<const PosSession>> posSessionProvider{
    "posSessionProvider", [](Ref& ref) {
      auto alive = std::make_shared<bool>(true);
      ref.onDispose([alive] { *alive = false; });
      Scope* scope = &ref.scope();
      auto start = std::make_shared<PosSession::Start>();
      auto sales = ref.watch(salesLocalStoreProvider);
      sales->get("store_id", [alive, scope, start](std::optional<Json> saved) {
        if (!*alive) return;
        // Set before the early returns below; otherwise a later default would be parked with
        // nothing left to apply it.
        start->savedRead = true;
        if (start->userChose || scope->read(posStoreIdProvider)) return;
        if (saved && isTrue(member(*saved, "explicit"))) {
          const std::string id = jsonTextForm(member(*saved, "id"));
          if (!id.empty()) {
            scope->set(posStoreIdProvider, id);
            return;
          }
        }
        if (start->pendingDefault) scope->set(posStoreIdProvider, *start->pendingDefault);
      });
      return std::make_shared<const PosSession>(*scope, alive, start);
    }};

}  // namespace qv::sales
