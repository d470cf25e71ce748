/*
 * Loads the call-centre lists and lookups from the server and hands them to views as holders. A
 * computation returns at once with the last answer marked as loading, and the server's outcome is
 * emitted later on top of it. History and call-backs go through the response cache and depend on
 * the history revision; the customer lookup and contact search go straight to the module. Marking
 * a call-back done invalidates the call-backs holder, which makes it read again.
 */
#include "app/calls/center/calls_center_history_loaders.h"

#include <memory>
#include <utility>

#include "app/calls/center/calls_center_api.h"
#include "app/calls/center/calls_center_state.h"
#include "app/core/core_text_trim.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_cached_read.h"
#include "app/session/session_holders.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/clock/platform_clock.h"

namespace qv::calls {
namespace {

constexpr int kHistoryPageSize = 80;
constexpr std::int64_t kContactSearchWaitMs = 250;

// The load shown while a read runs: the last answer kept, the last failure dropped.
template <class T>
CallCenterLoad<T> reloading(Ref& ref) {
  // A new load starts with loading true and no error, so copying the value alone is enough. With
  // an old value present firstLoad() stays false; after a failed first read there is none, and
  // firstLoad() is true again.
  CallCenterLoad<T> shown;
  if (auto previous = ref.previous<CallCenterLoad<T>>()) shown.value = previous->value;
  return shown;
}

template <class T>
CallCenterLoad<T> finished(const CallCenterLoad<T>& shown, const server::Outcome& outcome,
                           const std::function<T(const Json&)>& parse) {
  // Starting from the shown load is what keeps the old list after a failure: the error is added
  // beside the value. On success the value is replaced, and no error remains because reloading
  // dropped it.
  CallCenterLoad<T> load = shown;
  load.loading = false;
  if (outcome.ok()) {
    load.value = parse(outcome.value);
  } else {
    load.error = server::errorText(*outcome.failure);
  }
  return load;
}

// An answer that is no object or lacks the key counts as an empty list, not as a failure. The
// returned function keeps the bare key pointer, so pass a literal or other text that outlives the
// read.
std::function<std::vector<Json>(const Json&)> listAt(const char* key) {
  return [key](const Json& answer) {
    return answer.is_object() && answer.contains(key) ? mapListOf(answer.at(key)).get<std::vector<Json>>()
                                                      : std::vector<Json>{};
  };
}

// A read of the call-centre module through the response cache.
CallListLoad cachedListRead(Ref& ref, const HolderBase& self, std::string cacheKey, const char* action, Json params,
                            int revision, bool useCache, const char* listKey) {
  auto api = ref.watch(session::apiClientProvider);
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  CallListLoad shown = reloading<std::vector<Json>>(ref);
  auto emit = ref.emitter<CallListLoad>();
  server::CachedReadOptions options;
  options.scope = revision;
  options.useCache = useCache;
  // Every computation asks the server: a reload or a done call-back must not stop at the stored answer.
  options.minRefreshMs = -1;
  auto parse = listAt(listKey);
  server::cachedApiFetchMap(
      *database, server::holderReader(ref, self), std::move(cacheKey),
      [api, action, params = std::move(params)](server::OutcomeCallback done) {
        callCenterApi(*api, action, params, std::move(done));
      },
      [emit, shown, parse](server::Outcome outcome) { emit(finished(shown, outcome, parse)); }, options);
  return shown;
}

// A plain read of the module, its answer dropped once the holder computes again.
template <class T>
CallCenterLoad<T> plainRead(Ref& ref, const char* action, Json params, std::function<T(const Json&)> parse) {
  auto api = ref.watch(session::apiClientProvider);
  CallCenterLoad<T> shown = reloading<T>(ref);
  auto emit = ref.emitter<CallCenterLoad<T>>();
  callCenterApi(*api, action, std::move(params),
                [emit, shown, parse = std::move(parse)](server::Outcome outcome) {
                  emit(finished(shown, outcome, parse));
                });
  return shown;
}

}  // namespace

// A missed call is filtered by status, the two directions by direction, and "all" adds neither.
// For example "missed", "mine" and " 090 " give per_page 80, scope "mine", status "missed" and q
// "090".
Json callHistoryParams(const std::string& direction, const std::string& scope, const std::string& query) {
  Json params{{"per_page", kHistoryPageSize}, {"scope", scope}};
  if (direction == "inbound" || direction == "outbound") params["direction"] = direction;
  if (direction == "missed") params["status"] = "missed";
  const std::string q = core::trimmedText(query);
  if (!q.empty()) params["q"] = q;
  return params;
}

const Holder<CallListLoad> callHistoryProvider{
    "callHistoryProvider",
    [](Ref& ref) {
      const int revision = ref.watch(callCenterProvider).historyRevision;
      const std::string query = ref.watch(callHistoryQueryProvider);
      Json params =
          callHistoryParams(ref.watch(callHistoryDirectionProvider), ref.watch(callHistoryScopeProvider), query);
      // Blank is judged after trimming, as in callHistoryParams, so a query of spaces sends no "q"
      // and still uses the cache.
      const bool useCache = core::trimmedText(query).empty();
      // The key is built from the finished params, filters included, and must be made before they
      // are moved into the read below.
      std::string key = server::apiCacheKey("calls.history", params);
      return cachedListRead(ref, callHistoryProvider, std::move(key), "history", std::move(params), revision, useCache,
                            "calls");
    },
    WhenUnheard::stop};

// The request has no parameters, so one fixed cache key serves it.
const Holder<CallListLoad> callBacksProvider{
    "callBacksProvider",
    [](Ref& ref) {
      const int revision = ref.watch(callCenterProvider).historyRevision;
      return cachedListRead(ref, callBacksProvider, "calls.callbacks", "callbacks", Json::object(), revision, true,
                            "callbacks");
    },
    WhenUnheard::stop};

const HolderFamily<CallMapLoad> crmLookupProvider{
    "crmLookupProvider",
    [](Ref& ref, const std::string& phone) {
      if (core::trimmedText(phone).empty()) {
        CallMapLoad none;
        // A JSON null is a value, unlike an empty optional: with loading false it tells views that
        // there is nothing to wait for, and customerSummary shows it as a new number.
        none.value = Json(nullptr);
        none.loading = false;
        return none;
      }
      return plainRead<Json>(ref, "crm_lookup", Json{{"phone", phone}}, [](const Json& answer) { return answer; });
    },
    WhenUnheard::stop};

// " a " trims to one character and is not sent; "an" is.
bool contactQuerySearches(const std::string& query) {
  return digitsOnly(query).size() >= 3 || core::trimmedText(query).size() >= 2;
}

const HolderFamily<CallListLoad> contactSearchProvider{
    "contactSearchProvider",
    [](Ref& ref, const std::string& query) {
      if (!contactQuerySearches(query)) {
        CallListLoad none;
        // An empty list, not an absent value, so views see a finished search without results and
        // no timer starts.
        none.value = std::vector<Json>{};
        none.loading = false;
        return none;
      }
      auto api = ref.watch(session::apiClientProvider);
      auto emit = ref.emitter<CallListLoad>();
      // The previous load belongs to this query's own holder, so results of another query are not
      // shown here.
      CallListLoad shown = reloading<std::vector<Json>>(ref);
      const TimerId wait = clock().startTimer(kContactSearchWaitMs, [api, emit, shown, query] {
        callCenterApi(*api, "search_contacts", Json{{"q", query}}, [emit, shown](server::Outcome outcome) {
          emit(finished(shown, outcome, listAt("contacts")));
        });
      });
      // Disposing the holder within the wait cancels the timer, so a query given up while typing
      // sends no request.
      ref.onDispose([wait] { clock().cancelTimer(wait); });
      return shown;
    },
    WhenUnheard::stop};

std::vector<HolderOverride> callHistoryAccountLocals() {
  std::vector<HolderOverride> locals;
  // The holders have different value types, hence the list of base pointers. A new selection that
  // must be separate for each account has to be added here.
  for (const HolderBase* holder : std::initializer_list<const HolderBase*>{
           &dialPadNumberProvider, &selectedCallPhoneProvider, &callCenterTabProvider, &callHistoryTabProvider,
           &callHistoryDirectionProvider, &callHistoryScopeProvider, &callHistoryQueryProvider}) {
    locals.push_back(keepLocal(*holder));
  }
  return locals;
}

void markCallbackDone(Scope& scope, const Json& callback, std::function<void(std::optional<std::string>)> done) {
  auto api = scope.read(session::apiClientProvider);
  // A call-back without an id is still sent, with id null, and the server's answer decides the
  // outcome.
  const Json id = callback.is_object() && callback.contains("id") ? callback.at("id") : Json(nullptr);
  std::shared_ptr<const bool> alive = scope.read(session::accountScopeAliveProvider);
  callCenterApi(*api, "callback_done", Json{{"id", id}},
                [&scope, alive, done = std::move(done)](server::Outcome outcome) {
                  // scope is captured by reference, so the flag must be tested before it is
                  // touched. When the account has closed, done is not called at all.
                  if (alive && !*alive) return;
                  if (!outcome.ok()) {
                    if (done) done(server::errorText(*outcome.failure));
                    return;
                  }
                  // Invalidated before done runs, so the caller's follow-up already finds the list
                  // due for a new read.
                  scope.invalidate(callBacksProvider);
                  if (done) done(std::nullopt);
                });
}

}  // namespace qv::calls
