/*
 * Defines the loaders as holders whose computation returns at once with the value shown before,
 * marked as loading, and later emits the answer or the failure. The two bootstraps and the publish
 * options go through the account's response cache, with the refresh counter's value as scope; the
 * others ask the server directly through plainAiRead. A change of anything a loader watches, be it
 * a counter, the API client or the review filter, computes it again.
 */
#include "app/ai/platform/shared/ai_shared_loaders.h"

#include <functional>
#include <utility>

#include "app/ai/platform/shared/ai_shared_holders.h"
#include "app/ai/platform/shared/ai_shared_loader_reads.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/core/core_text_trim.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_cached_read.h"
#include "app/session/session_holders.h"
#include "app/tasks/tasks_values.h"

namespace qv::ai {

namespace {

// The stored answer is younger than this: the bootstrap is read again more often than the rest.
constexpr std::int64_t kBootstrapMinAgeMs = 10'000;

}  // namespace

// An HttpError has a status only when a response arrived; a request that broke off before that
// gives none, and the load then carries an error text without a status.
std::optional<int> refusedStatus(const server::Failure& failure) {
  if (const auto* api = std::get_if<server::ApiFailure>(&failure)) return api->status;
  if (const auto* state = std::get_if<server::StateFailure>(&failure)) return state->status;
  if (const auto* http = std::get_if<HttpError>(&failure)) {
    if (http->response) return http->response->status;
  }
  return std::nullopt;
}

namespace {

// Through the account's response cache; scope is the watched counter's value.
template <class T>
AiLoad<T> cachedAiRead(Ref& ref, const HolderBase& self, std::string cacheKey, AiRead read, int scope,
                       std::int64_t minAgeMs, AiParse<T> parse) {
  auto api = ref.watch(session::apiClientProvider);
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  AiLoad<T> shown = reloadingAiLoad<T>(ref);
  auto emit = ref.emitter<AiLoad<T>>();
  server::CachedReadOptions options;
  options.scope = scope;
  options.minRefreshMs = minAgeMs;
  server::cachedApiFetch<T>(
      *database, server::holderReader(ref, self), std::move(cacheKey),
      [api, read = std::move(read)](server::OutcomeCallback done) {
        // The lambda holds its own client pointer and read, so it needs none of this function's
        // locals after the return below.
        api->call(read.modulePath, read.action, read.params, std::move(done));
      },
      std::move(parse),
      [emit, shown](server::CachedValue<T> loaded) {
        // On a failure finishedAiLoad ignores loaded.value and keeps the one in shown, taken when
        // this computation began.
        emit(finishedAiLoad(shown, std::move(loaded.value), loaded.failure));
      },
      options);
  return shown;
}

// Turns any answer that is no map into {}, so a finished load holds an object that can be searched
// by key.
Json mapOrEmpty(const Json& answer) { return answer.is_object() ? answer : Json::object(); }

// The parser keeps key as a bare pointer, so the text must outlive it; the callers here pass
// string literals.
AiParse<std::vector<Json>> listAt(const char* key) {
  return [key](const Json& answer) { return tasks::mapListAt(answer, key); };
}

AiRead assist(std::string action, Json params = Json::object()) {
  return {server::kAiAssistModulePath, std::move(action), std::move(params)};
}

}  // namespace

// The filter {"status": "pending", "days": 7, "page": 1} goes out with "page_size" 30 and "q" ""
// added. Trimming only decides whether "q" is blank: " an " is sent with its blanks, while "   "
// becomes "". A "page_size" in the filter is overwritten.
Json aiReviewListParams(const Json& filter) {
  Json params = filter.is_object() ? filter : Json::object();
  params["page_size"] = 30;
  const auto q = params.find("q");
  const std::string text = q != params.end() && q->is_string() ? q->get<std::string>() : std::string();
  params["q"] = core::trimmedText(text).empty() ? std::string() : text;
  return params;
}

const Holder<AiMapLoad> aiBootstrapProvider{
    "aiBootstrapProvider",
    [](Ref& ref) {
      const int refresh = ref.watch(aiRefreshProvider);
      return cachedAiRead<Json>(ref, aiBootstrapProvider, "ai.bootstrap", {server::kAiModulePath, "bootstrap"},
                                refresh, kBootstrapMinAgeMs, mapOrEmpty);
    },
    WhenUnheard::stop};

const Holder<AiMapLoad> publishOptionsProvider{
    "publishOptionsProvider",
    [](Ref& ref) {
      const int refresh = ref.watch(aiRefreshProvider);
      return cachedAiRead<Json>(ref, publishOptionsProvider, "ai.publish_options",
                                {server::kAiModulePath, "publish_options"}, refresh, server::kDefaultMinRefreshMs,
                                mapOrEmpty);
    },
    WhenUnheard::stop};

const Holder<AiMapLoad> aiAssistBootstrapProvider{
    "aiAssistBootstrapProvider",
    [](Ref& ref) {
      const int refresh = ref.watch(aiAssistRefreshProvider);
      // Both modules have an action called "bootstrap"; the separate cache keys keep their stored
      // answers apart.
      return cachedAiRead<Json>(ref, aiAssistBootstrapProvider, "assist.boot", assist("bootstrap"), refresh,
                                server::kDefaultMinRefreshMs, mapOrEmpty);
    },
    WhenUnheard::stop};

const Holder<AiMapListLoad> assistantSessionsProvider{
    "assistantSessionsProvider",
    [](Ref& ref) {
      // Watched only so that a new count reads the list again; the value is unused, as a plain
      // read passes no scope to a cache.
      ref.watch(aiAssistRefreshProvider);
      return plainAiRead<std::vector<Json>>(ref, assist("sessions"), listAt("sessions"));
    },
    WhenUnheard::stop};

const HolderFamily<AiMapLoad> assistantSessionMessagesProvider{
    "assistantSessionMessagesProvider",
    [](Ref& ref, const std::string& sessionId) {
      return plainAiRead<Json>(ref, assist("session_messages", {{"session_id", sessionId}}), mapOrEmpty);
    },
    WhenUnheard::stop};

const Holder<AiMapLoad> aiReviewListProvider{
    "aiReviewListProvider",
    [](Ref& ref) {
      ref.watch(aiAssistRefreshProvider);
      // A changed page or status starts a new read, during which the former filter's answer stays
      // in value with loading set.
      const Json filter = ref.watch(aiReviewFilterProvider);
      return plainAiRead<Json>(ref, assist("review_list", aiReviewListParams(filter)), mapOrEmpty);
    },
    WhenUnheard::stop};

// Keyed by text, so aiReviewStatsProvider(7) and the key "7" are the same load.
const HolderFamily<AiMapLoad> aiReviewStatsByDays{
    "aiReviewStatsProvider",
    [](Ref& ref, const std::string& days) {
      ref.watch(aiAssistRefreshProvider);
      Json params = Json::object();
      try {
        // stoi takes the leading number, so "7" is sent as the number 7; a text without one, or
        // one too large for an int, throws and is sent as text.
        params["days"] = std::stoi(days);
      } catch (const std::exception&) {
        params["days"] = days;
      }
      return plainAiRead<Json>(ref, assist("review_stats", std::move(params)), [](const Json& answer) {
        const Json& data = tasks::memberOf(answer, "data");
        return data.is_object() ? data : mapOrEmpty(answer);
      });
    },
    WhenUnheard::stop};

const Holder<AiMapListLoad> aiReportSchedulesProvider{
    "aiReportSchedulesProvider",
    [](Ref& ref) {
      ref.watch(aiAssistRefreshProvider);
      // If parsing throws a std::exception, plainAiRead makes its text the load's error and the
      // schedules shown before stay.
      return plainAiRead<std::vector<Json>>(ref, assist("schedules"), listAt("schedules"));
    },
    WhenUnheard::stop};

}  // namespace qv::ai
