// The chosen store's catalogue on this machine: downloaded again when forced, after 24 hours, when
// nothing is stored or when the server's catalogue version changed; otherwise one small request.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::sales {

inline constexpr std::int64_t kCatalogFreshMs = 86400000;
inline constexpr std::int64_t kCatalogSyncMs = 600000;
inline constexpr int kCatalogPageSize = 100;
// A server that always says "has_more" still ends.
inline constexpr int kCatalogMaxPages = 500;

struct CatalogSyncStatus {
  bool busy = false;
  std::optional<std::string> error;
  bool operator==(const CatalogSyncStatus&) const = default;
};

inline const StateHolder<CatalogSyncStatus> posCatalogSyncStatusProvider{"posCatalogSyncStatusProvider", {}};
// Any change asks for a forced sync.
inline const StateHolder<int> posCatalogResyncRequest{"posCatalogResyncRequest", 0};
// Raised after each replacement of the local catalogue.
inline const StateHolder<int> posCatalogRevisionProvider{"posCatalogRevisionProvider", 0};

struct CatalogSyncResult {
  bool changed = false;
  std::optional<std::string> error;
};
// One sync of the store's catalogue; a failure before the replacement changes nothing stored.
void syncPosCatalog(Scope& scope, const std::string& storeId, bool force, std::function<void(CatalogSyncResult)> done);

// The background sync of the chosen store: after the build, every 10 minutes, when the connection
// comes back, and forced on each resync request; a request while one runs is dropped.
extern const Holder<int> posCatalogSyncProvider;

}  // namespace qv::sales
