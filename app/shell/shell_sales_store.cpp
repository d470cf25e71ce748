/*
 * Keeps sales answers as JSON text in the account's settings table and picks the default store
 * from such an answer. Writing wraps the map in an entry with its time, and reading unwraps it,
 * turning a failed read, a missing row or a malformed entry into none. Both report through
 * callbacks.
 */
#include "app/shell/shell_sales_store.h"

#include <utility>

#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/clock/platform_clock.h"

namespace qv::shell {

void SalesLocalStore::put(const std::string& key, const Json& map, std::function<void(bool)> done) const {
  Json entry = {{"saved_at", nowMillis()}, {"value", map}};
  database_->settingsDao().write(std::string(kSettingsPrefix) + key, entry.dump(),
                                 [done = std::move(done)](db::DbOutcome<store::Count> written) {
                                   if (done) done(written.ok());
                                 });
}

void SalesLocalStore::get(const std::string& key, std::function<void(std::optional<Json>)> done) const {
  // done is called once on each path without a test for an empty function, so unlike in put it is
  // required.
  database_->settingsDao().read(std::string(kSettingsPrefix) + key,
                                [done = std::move(done)](db::DbOutcome<store::OptText> stored) {
                                  if (!stored.ok() || !stored.value()) return done(std::nullopt);
                                  // Parsing without exceptions gives a discarded value for broken
                                  // text, which the object test below turns into none.
                                  Json entry = Json::parse(*stored.value(), nullptr, false);
                                  if (!entry.is_object()) return done(std::nullopt);
                                  auto value = entry.find("value");
                                  if (value == entry.end() || !value->is_object()) return done(std::nullopt);
                                  done(*value);
                                });
}

const Holder<std::shared_ptr<const SalesLocalStore>> salesLocalStoreProvider{
    "salesLocalStoreProvider",
    [](Ref& ref) { return std::make_shared<const SalesLocalStore>(*ref.watch(session::chatDatabaseProvider)); }};

std::string defaultStoreIdOf(const Json& answer) {
  if (!answer.is_object()) return "";
  auto id = answer.find("default_store_id");
  if (id == answer.end()) return "";
  if (id->is_string()) return id->get<std::string>();
  if (id->is_number_integer()) return std::to_string(id->get<std::int64_t>());
  // Only fractional numbers get here: 12 becomes "12" above, while 12.0 becomes "12.0".
  if (id->is_number()) return id->dump();
  return "";
}

void chooseStoreIfUnset(Scope& scope, const std::string& storeId) {
  // An existing choice wins, so a bootstrap answer that arrives late cannot replace the store the
  // user picked.
  if (storeId.empty() || scope.read(selectedStoreIdProvider)) return;
  scope.set(selectedStoreIdProvider, storeId);
}

}  // namespace qv::shell
