// The sales module's local copies as the shell needs them: the last "bootstrap" answer, kept
// so that an offline client still shows the sales item and can choose the default store.
// Interface thread; reads and writes run on the database worker.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/shell/shell_holders.h"
#include "platform/json/platform_json.h"

namespace qv::store {
class ChatDatabase;
}

namespace qv::shell {

class SalesLocalStore {
 public:
  // The sales tables come with the sales section; until then each entry is one settings row
  // under this prefix and the key, holding {"saved_at": epoch ms, "value": the map}.
  static constexpr std::string_view kSettingsPrefix = "sales_cache.";

  // database belongs to the open session and outlives this store's pending work.
  explicit SalesLocalStore(store::ChatDatabase& database) : database_(&database) {}

  // Stores map under key with the time now; done (optional) hears whether it was written.
  void put(const std::string& key, const Json& map, std::function<void(bool written)> done = {}) const;
  // The stored map of key; none when missing or unreadable.
  void get(const std::string& key, std::function<void(std::optional<Json>)> done) const;

 private:
  store::ChatDatabase* database_;
};

// The sales store of the open account.
extern const Holder<std::shared_ptr<const SalesLocalStore>> salesLocalStoreProvider;

// "default_store_id" of a sales bootstrap answer as text: a text as it is, a number in
// decimals; empty when missing or of another kind.
std::string defaultStoreIdOf(const Json& answer);

// Makes storeId the chosen store unless one is chosen already; an empty id changes nothing.
void chooseStoreIfUnset(Scope& scope, const std::string& storeId);

}  // namespace qv::shell
