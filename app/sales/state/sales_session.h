// The account's sales basics: the refresh counter every sales list watches, the sales module's
// summary (which the shell computes per account), and the point of sale's chosen store.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

// Raised after each change the server accepted; sales loaders load again.
inline const StateHolder<int> salesRefreshProvider{"salesRefreshProvider", 0};
// Sets the counter one higher and returns the value it had.
int bumpSalesRefresh(Scope& scope);

// The api-sales "bootstrap" answer, or none while it loads or when the module is not available.
// The shell supplies it for each account; a scope without it reads none.
extern const Holder<std::optional<Json>> salesSummaryProvider;

// "default_store_id" of a sales bootstrap answer as text: a text as it is, a number in decimals;
// empty when missing or of another kind.
std::string defaultStoreIdOf(const Json& answer);

// The store the point of sale works in.
inline const StateHolder<std::optional<std::string>> posStoreIdProvider{"posStoreIdProvider", std::nullopt};

// The store choice of the account: at its start it takes the store the user picked last
// ("store_id" = {"id", "explicit": true}) unless a store was set meanwhile. Watched by the shell,
// so the saved choice is read as the account opens.
class PosSession {
 public:
  // What the session knows of the saved choice: a default waits until it has been read, so a
  // choice the user saved is never lost to a default that came first.
  struct Start {
    bool savedRead = false;
    bool userChose = false;
    std::optional<std::string> pendingDefault;
  };
  PosSession(Scope& scope, std::shared_ptr<const bool> alive, std::shared_ptr<Start> start)
      : scope_(&scope), alive_(std::move(alive)), start_(std::move(start)) {}
  // The user's choice: kept across restarts.
  void selectStore(const std::string& storeId) const;
  // Only while no store is chosen; an empty id changes nothing.
  void setDefaultStore(const std::string& storeId) const;

 private:
  Scope* scope_;
  std::shared_ptr<const bool> alive_;
  std::shared_ptr<Start> start_;
};
extern const Holder<std::shared_ptr<const PosSession>> posSessionProvider;

}  // namespace qv::sales
