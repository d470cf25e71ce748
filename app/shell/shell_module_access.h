// The kept access answers of the server's modules: each module's last answer is stored in the
// account's settings under "cache.access.<module key>" (its JSON text, or "" when the server
// denied the module or answered nothing), so an offline client shows what it last saw and a
// denied module stays hidden. Interface thread; the settings are read and written on the
// database worker.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/server/server_outcome.h"
#include "app/shell/shell_holders.h"

namespace qv::server {
class ApiClient;
}
namespace qv::store {
class ChatDatabase;
}

namespace qv::shell {

inline constexpr std::string_view kModuleAccessKeyPrefix = "cache.access.";

// "cache.access." followed by the module key.
std::string moduleAccessKey(std::string_view moduleKey);

// One server call answering with a map (or a failure).
using AccessFetch = std::function<void(server::OutcomeCallback)>;
using SummaryCallback = std::function<void(Summary)>;

// The fetch that calls one action of a module, without parameters.
AccessFetch moduleActionFetch(std::shared_ptr<const server::ApiClient> client, std::string modulePath,
                              std::string action);

// Runs fetch and answers once with its map or none, keeping the answer under the module's key:
//  - an answer: its JSON text is written ("" for none), then the answer is given;
//  - ApiFailure 401, 403 or 404: "" is written and none is given;
//  - any other failure, and a failed write: the kept copy (readCachedModuleAccess).
// The client keeps the settings' database reachable until done has run.
void loadModuleAccess(std::shared_ptr<const server::ApiClient> client, std::string moduleKey, AccessFetch fetch,
                      SummaryCallback done);
// The same with the open account's client (apiClientProvider) of scope; throws what reading it
// throws (no open account).
void loadModuleAccess(Scope& scope, std::string moduleKey, AccessFetch fetch, SummaryCallback done);

// The kept map under a settings key (the whole key, prefix included): none when the key is
// missing, empty, not JSON, not a JSON object or unreadable.
void readCachedModuleAccess(store::ChatDatabase& database, std::string key, SummaryCallback done);

// The rule above for a stored text.
Summary decodeKeptAccess(const std::optional<std::string>& text);

// An answer value as a summary: a JSON object is the map, anything else none.
Summary summaryOfAnswer(const Json& value);

// True for the refusals that deny a module: ApiFailure with status 401, 403 or 404.
bool deniesModule(const server::Failure& failure);

}  // namespace qv::shell
