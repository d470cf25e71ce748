// Stale-while-revalidate reads of server lists: the last answer for the same request is kept in
// the account database (table "api_cache") and shown at once, while a fresh answer is fetched in
// the background; the reader is rebuilt only when the fresh answer differs.
//
//   cachedApiFetch<TaskPage>(database, holderReader(ref, tasksProvider),
//       apiCacheKey("tasks.list", {{"page", page}}),
//       [api](OutcomeCallback done) { api.call("tasks", {{"action", "list"}}, done); },
//       [](const Json& map) { return TaskPage::fromJson(map); },
//       [box](CachedValue<TaskPage> value) { box->show(std::move(value)); });
//
// Everything runs on the interface thread; the table is read and written through ApiCacheDao,
// whose work runs on the database worker.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "app/server/server_outcome.h"
#include "engine/toolkit/toolkit_holder.h"
#include "platform/json/platform_json.h"

namespace qv::store {
class ChatDatabase;
}

namespace qv::server {

// Background refreshes of one key start at most this often by default.
inline constexpr std::int64_t kDefaultMinRefreshMs = 20'000;

// The key of a read: name alone, or name + "|" + the JSON of the parameters that hold a value
// (neither null nor an empty text form), in name order. Numbers stay numbers.
std::string apiCacheKey(std::string_view name, const Json& params = Json::object());

// The state holder that runs a cached read: it can be told to compute itself again (and then
// reads again), and reports its disposal.
class CachedReader {
 public:
  virtual ~CachedReader() = default;
  // Asks the reader to compute its value again; nothing once it is disposed.
  virtual void rebuild() = 0;
  // fn runs once when the reader is disposed (at once when it already is).
  virtual void onDisposed(std::function<void()> fn) = 0;
};
using CachedReaderPtr = std::shared_ptr<CachedReader>;

// The reader of a derived toolkit holder, made inside its factory: rebuild() invalidates self in
// the scope the value is computed for; the reader counts as disposed as soon as the holder
// computes again or its scope is disposed.
CachedReaderPtr holderReader(Ref& ref, const HolderBase& self);

// Asks the server; calls back once with the answer map (null is read as an empty map) or a failure.
using CachedFetch = std::function<void(OutcomeCallback)>;

struct CachedReadOptions {
  // Identifies the current variant of the read (typically a refresh counter): a read whose
  // scope differs from the previous read of the key fetches now. Its text: a string as it is,
  // null as "", anything else its JSON.
  Json scope = nullptr;
  // False: fetch and parse only; the table is never touched.
  bool useCache = true;
  // Shortest time between two background refreshes of the key.
  std::int64_t minRefreshMs = kDefaultMinRefreshMs;
};

// The reader's value or the failure that replaces it.
template <class T>
struct CachedValue {
  std::optional<T> value;
  std::optional<Failure> failure;
  bool ok() const { return value.has_value(); }
};

// The read itself, answering with the map to parse (or the failure). reader may be null (nothing
// to rebuild). database must stay open until stopCachedReadsInFlight() is called.
void cachedApiFetchMap(store::ChatDatabase& database, CachedReaderPtr reader, std::string cacheKey,
                       CachedFetch fetch, OutcomeCallback done, CachedReadOptions options = {});

// The read, with parse turning the map into the reader's value; an exception from parse becomes
// a StateFailure with its text.
template <class T>
void cachedApiFetch(store::ChatDatabase& database, CachedReaderPtr reader, std::string cacheKey,
                    CachedFetch fetch, std::function<T(const Json&)> parse,
                    std::function<void(CachedValue<std::type_identity_t<T>>)> done, CachedReadOptions options = {}) {
  cachedApiFetchMap(
      database, std::move(reader), std::move(cacheKey), std::move(fetch),
      [parse = std::move(parse), done = std::move(done)](Outcome outcome) {
        CachedValue<T> result;
        if (!outcome.ok()) {
          result.failure = std::move(outcome.failure);
        } else {
          try {
            result.value.emplace(parse(outcome.value));
          } catch (const std::exception& error) {
            result.failure = StateFailure{error.what()};
          }
        }
        done(std::move(result));
      },
      std::move(options));
}

// The cached-read state of this run, shared by every reader.
struct CachedReadState {
  std::map<std::string, std::string> cacheScopes;      // key -> scope text of its last read
  std::map<std::string, std::int64_t> lastRefreshAt;   // key -> epoch ms of its last successful fetch
  bool prunedThisRun = false;                          // the table's prune has been started
  // Moves on when the account's database closes; reads started before it stop at their next step.
  std::uint64_t generation = 0;
};
CachedReadState& cachedReadState();

// A screen's cached read of one answer map: the answer shown (kept through a failed reload), the
// failure's text, and whether a read is running.
struct AnswerLoad {
  std::optional<Json> answer;
  std::optional<std::string> error;
  bool loading = true;
  bool operator==(const AnswerLoad&) const = default;
};
// The load a read ends in: its answer, or after a failure the answer shown before with the text.
AnswerLoad finishedAnswerLoad(CachedValue<Json> loaded, std::optional<Json> shownBefore);

// Clears what the state above remembers and the stale-read registry's entries. Reads still
// running go on: they belong to the database that is open.
void resetCachedReads();

// Called before the account's interface-side database closes: reads still running stop at their
// next step and never touch it again. What the reads remember stays.
void stopCachedReadsInFlight();

}  // namespace qv::server
