/*
 * Reads the wallets through the response cache and sends balance edits, with a counter tying the
 * two together. The wallet holder watches the counter and passes it on as the cache scope; a
 * successful update raises it, so the holder runs again under a new scope instead of being served
 * the entry from before the update. A failed update leaves the counter, and with it the wallets
 * shown, alone.
 */
#include "app/channels/channels_zns_wallet.h"

#include "app/channels/channels_filters.h"

#include <utility>

#include "app/channels/channels_api.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_cached_read.h"
#include "app/session/session_holders.h"

namespace qv::channels {

const StateHolder<int> znsWalletRefreshProvider{"znsWalletRefreshProvider", 0};

const Holder<ZnsWalletLoad> znsWalletProvider{
    "znsWalletProvider",
    [](Ref& ref) {
      const int refresh = ref.watch(znsWalletRefreshProvider);
      auto api = ref.watch(session::apiClientProvider);
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      auto emit = ref.emitter<ZnsWalletLoad>();
      server::CachedReadOptions options;
      options.scope = refresh;
      server::cachedApiFetch<Json>(
          *database, server::holderReader(ref, znsWalletProvider), "channels.zns_wallet",
          [api](server::OutcomeCallback done) {
            api->call(kChannelModulePath, "zns_wallet", Json{{"refresh", true}}, std::move(done));
          },
          [](const Json& answer) { return answer; },
          [emit](server::CachedValue<Json> loaded) {
            ZnsWalletLoad load;
            if (loaded.ok()) {
              load.value = std::move(loaded.value);
            } else {
              load.error = server::errorText(*loaded.failure);
            }
            emit(std::move(load));
          },
          options);
      // The wallets shown stay while a new read runs; a failure gives way to the new try.
      std::optional<ZnsWalletLoad> previous = ref.previous<ZnsWalletLoad>();
      if (!previous || !previous->value) return ZnsWalletLoad{};
      return std::move(*previous);
    },
    WhenUnheard::stop};

std::vector<Json> znsWalletItems(const Json& answer) { return mapsIn(answer, "items"); }

bool znsWalletCanManage(const Json& answer) { return channelFlag(answer, "can_manage"); }

Json znsWalletUpdateParams(const Json& wallet, const std::string& balance, const std::string& threshold) {
  // Both branches must give an iterator of this same wallet, because the next line compares it
  // with wallet.end(). A wallet that is not a map therefore sends a null "app_id".
  const auto appId = wallet.is_object() ? wallet.find("app_id") : wallet.end();
  return Json{{"app_id", appId != wallet.end() ? *appId : Json()}, {"balance", balance}, {"threshold", threshold}};
}

bool updateZnsWallet(Scope& scope, const Json& wallet, const std::string& balance, const std::string& threshold,
                     server::OutcomeCallback done) {
  // On this path done is never called, so the caller must go by the return value. Only a truly
  // empty text stops here; a single space is sent.
  if (balance.empty()) return false;
  // The counter moves even when the card that asked is gone: the next read must reach the server.
  Scope* account = &scope;
  // The callback keeps a plain pointer to the scope, so the Scope object must still exist when the
  // answer arrives, even if it has been disposed by then.
  callChannelApi(scope, "zns_wallet", znsWalletUpdateParams(wallet, balance, threshold),
                 [account, done = std::move(done)](server::Outcome outcome) {
                   if (outcome.ok() && !account->disposed()) {
                     account->update(znsWalletRefreshProvider, [](int count) { return count + 1; });
                   }
                   // The outcome is moved away here, so its success has to be read before this
                   // line. It is passed on for failures and disposed scopes too, and an empty done
                   // is allowed.
                   if (done) done(std::move(outcome));
                 });
  return true;
}

// With its own counter, an update in one account does not start a wallet read in another.
std::vector<HolderOverride> znsWalletAccountLocals() { return {keepLocal(znsWalletRefreshProvider)}; }

}  // namespace qv::channels
