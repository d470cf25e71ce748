/*
 * Finds out what an account may do in a module, asking the server first and falling back to the
 * copy kept in the settings table. A usable answer is stored before it is handed on, a refusal
 * blanks the stored copy, and other failures leave it alone and return it. Results arrive through
 * callbacks, with an empty summary meaning no known access.
 */
#include "app/shell/shell_module_access.h"

#include <utility>

#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::shell {

std::string moduleAccessKey(std::string_view moduleKey) {
  return std::string(kModuleAccessKeyPrefix) + std::string(moduleKey);
}

AccessFetch moduleActionFetch(std::shared_ptr<const server::ApiClient> client, std::string modulePath,
                              std::string action) {
  return [client = std::move(client), modulePath = std::move(modulePath),
          action = std::move(action)](server::OutcomeCallback done) {
    client->call(modulePath, action, std::move(done));
  };
}

// Only a JSON object counts as a summary; an array, a number or null gives none.
Summary summaryOfAnswer(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  return value;
}

// Empty text is what loadModuleAccess() stores after a refusal, so it reads back as none. Parsing
// runs with exceptions off, and broken text comes back as a discarded value.
Summary decodeKeptAccess(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  Json decoded = Json::parse(*text, nullptr, false);
  if (decoded.is_discarded()) return std::nullopt;
  return summaryOfAnswer(decoded);
}

// Tells a refusal from trouble on the way: a 403 wipes the kept copy, while a 500 or a failure
// without a status does not.
bool deniesModule(const server::Failure& failure) {
  const auto* api = std::get_if<server::ApiFailure>(&failure);
  return api && api->status && (*api->status == 401 || *api->status == 403 || *api->status == 404);
}

void readCachedModuleAccess(store::ChatDatabase& database, std::string key, SummaryCallback done) {
  database.settingsDao().read(std::move(key), [done = std::move(done)](db::DbOutcome<store::OptText> outcome) {
    done(outcome.ok() ? decodeKeptAccess(outcome.value()) : std::nullopt);
  });
}

void loadModuleAccess(std::shared_ptr<const server::ApiClient> client, std::string moduleKey, AccessFetch fetch,
                      SummaryCallback done) {
  std::string key = moduleAccessKey(moduleKey);
  // The closures share ownership of the client, which keeps it alive until the last database
  // callback has run.
  auto keptCopy = [client, key, done] { readCachedModuleAccess(client->database(), key, done); };
  // Writes text, then gives result; a failed write gives the kept copy instead.
  auto keep = [client, key, done, keptCopy](std::string text, Summary result) {
    client->database().settingsDao().write(
        key, std::move(text), [done, keptCopy, result = std::move(result)](db::DbOutcome<store::Count> written) {
          if (!written.ok()) return keptCopy();
          done(result);
        });
  };
  try {
    fetch([keep, keptCopy](server::Outcome outcome) {
      if (outcome.ok()) {
        Summary answer = summaryOfAnswer(outcome.value);
        // An answer that is not an object is stored as empty text, replacing any older summary.
        keep(answer ? answer->dump() : std::string(), answer);
      } else if (deniesModule(*outcome.failure)) {
        keep(std::string(), std::nullopt);
      } else {
        keptCopy();
      }
    });
  } catch (...) {
    // A fetch that could not even start counts as any other failure.
    keptCopy();
  }
}

void loadModuleAccess(Scope& scope, std::string moduleKey, AccessFetch fetch, SummaryCallback done) {
  // The client is read from the scope once, here; the callbacks that follow do not use the scope.
  loadModuleAccess(scope.read(session::apiClientProvider), std::move(moduleKey), std::move(fetch), std::move(done));
}

}  // namespace qv::shell
