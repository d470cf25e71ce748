// The ZNS wallets' state: the wallet answer through the account's response cache, the counter
// that makes the next read go to the server after a balance update, and the update itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/server/server_outcome.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::channels {

// Raised by one after every balance update; the wallet read uses it as its cache scope.
extern const StateHolder<int> znsWalletRefreshProvider;

// The wallet answer as shown: none while the first read runs, or after a failure with nothing
// cached (then error holds the failure's text).
struct ZnsWalletLoad {
  std::optional<Json> value;
  std::optional<std::string> error;
  bool operator==(const ZnsWalletLoad&) const = default;
};

// "zns_wallet" {"refresh": true} under "channels.zns_wallet", the answer used unchanged; dropped
// when nothing watches it.
extern const Holder<ZnsWalletLoad> znsWalletProvider;

// The wallets of an answer: the map elements of its "items".
std::vector<Json> znsWalletItems(const Json& answer);
// Whether the answer lets the user enter balances: "can_manage" exactly true.
bool znsWalletCanManage(const Json& answer);

// The body of a balance update: the wallet's "app_id" unchanged and both texts as typed.
Json znsWalletUpdateParams(const Json& wallet, const std::string& balance, const std::string& threshold);

// Sends the balance update of wallet and, when it succeeds, raises the counter before done gets
// the outcome. An empty balance sends nothing and returns false.
bool updateZnsWallet(Scope& scope, const Json& wallet, const std::string& balance, const std::string& threshold,
                     server::OutcomeCallback done);

// The holders above that each account scope keeps for itself.
std::vector<HolderOverride> znsWalletAccountLocals();

}  // namespace qv::channels
