/*
 * Answers a read from the stored row when there is a usable one, and from the server otherwise. A
 * CachedCall carries the read: start loads the row, decide picks between a waiting fetch and a
 * background one, and both go through fetchAndStore, which writes the row before it reports
 * success. The calls share the scopes, refresh times and generation in cachedReadState and the
 * marks in the stale-read registry. After each database or server step a call compares its
 * generation with the current one before it touches the database again.
 */
#include "app/server/server_cached_read.h"

#include <utility>

#include "app/server/server_api_errors.h"
#include "app/server/server_stale_reads.h"
#include "app/store/store_database.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_parse.h"

namespace qv::server {

// For "tasks.list" with page 2, an empty q and a null tag the key is tasks.list|{"page":2}.
// Parameters that are not an object add nothing to the key.
std::string apiCacheKey(std::string_view name, const Json& params) {
  Json kept = Json::object();  // sorted by name
  if (params.is_object()) {
    for (const auto& [param, value] : params.items()) {
      if (value.is_null()) continue;
      // 0, false and an empty list stay in the key, since their JSON text is not empty.
      if (value.is_string() ? value.get_ref<const std::string&>().empty() : value.dump().empty()) continue;
      kept[param] = value;
    }
  }
  if (kept.empty()) return std::string(name);
  return std::string(name) + "|" + kept.dump();
}

namespace {

class HolderReader final : public CachedReader {
 public:
  HolderReader(Scope& scope, const HolderBase& self) : scope_(&scope), self_(&self) {}

  void rebuild() override {
    // The flag keeps the plain pointers from being used once the holder has computed again or its
    // scope is gone.
    if (!disposed_) scope_->invalidate(*self_);
  }
  void onDisposed(std::function<void()> fn) override {
    if (disposed_) {
      fn();
      return;
    }
    onDisposed_.push_back(std::move(fn));
  }
  void dispose() {
    if (disposed_) return;
    disposed_ = true;
    // The flag is already set and the list moved out, so a callback that registers another one has
    // it run at once instead of changing the list being walked.
    auto callbacks = std::move(onDisposed_);
    onDisposed_.clear();
    for (auto& fn : callbacks) fn();
  }

 private:
  Scope* scope_;
  const HolderBase* self_;
  bool disposed_ = false;
  std::vector<std::function<void()>> onDisposed_;
};

// Answers that mean the stored answer no longer holds for this user.
bool dropsCachedAnswer(const Failure& failure) {
  const auto* api = std::get_if<ApiFailure>(&failure);
  // An ApiFailure without a status does not count, nor does an HttpError, whatever its status.
  return api && api->status && (*api->status == 401 || *api->status == 403 || *api->status == 404);
}

std::string scopeText(const Json& scope) {
  if (scope.is_null()) return "";
  if (scope.is_string()) return scope.get<std::string>();
  return scope.dump();
}

// The stored body as a map; none when it does not decode or is not a map.
Json decodeBody(const std::string& body) {
  Json decoded = parseBoundedJson(body, "stored server answer");
  if (decoded.is_discarded() || !decoded.is_object()) return nullptr;
  return decoded;
}

// One call of the read, kept alive by the callbacks of its steps.
struct CachedCall : std::enable_shared_from_this<CachedCall> {
  store::ChatDatabase* database = nullptr;
  CachedReaderPtr reader;
  std::string key;
  CachedFetch fetch;
  OutcomeCallback done;
  CachedReadOptions options;
  std::uint64_t generation = 0;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  bool scopeChanged = false;
  std::optional<store::ApiCacheRow> row;
  Json cached;  // null: no usable cached answer

  // False once the account's database closed: the call touches nothing any more.
  bool current() const { return cachedReadState().generation == generation; }

  void start() {
    CachedReadState& state = cachedReadState();
    if (!state.prunedThisRun) {
      state.prunedThisRun = true;
      database->apiCacheDao().prune({});  // its failure is ignored
    }
    // Captures the flag alone, so the reader does not keep the whole call alive.
    if (reader) reader->onDisposed([alive = alive] { *alive = false; });

    std::string text = scopeText(options.scope);
    auto previous = state.cacheScopes.find(key);
    // Compared before the new text overwrites the old one below. The first read of a key has no
    // earlier scope and counts as unchanged; "1" followed by "2" counts as changed, and a further
    // read with "2" does not.
    scopeChanged = previous != state.cacheScopes.end() && previous->second != text;
    state.cacheScopes[key] = std::move(text);

    database->apiCacheDao().get(key, [self = shared_from_this()](db::DbOutcome<std::optional<store::ApiCacheRow>> got) {
      if (!self->current()) return;
      // A failed table read leaves row empty and is treated like a missing row.
      if (got.ok()) self->row = got.take();
      if (self->row) self->cached = decodeBody(self->row->body);
      self->decide();
    });
  }

  void decide() {
    if (cached.is_null() || scopeChanged) {
      fetchNow();
      return;
    }
    CachedReadState& state = cachedReadState();
    auto last = state.lastRefreshAt.find(key);
    // With the default 20,000 ms, a success 15 seconds ago answers from the row alone, and one 25
    // seconds ago also starts a refresh. Failed fetches are not recorded, so they do not delay the
    // next attempt.
    if (last != state.lastRefreshAt.end() && nowMillis() - last->second <= options.minRefreshMs) {
      done(Outcome::of(cached));
      return;
    }
    refreshInBackground();
    done(Outcome::of(cached));
  }

  void fetchNow() {
    fetchAndStore([self = shared_from_this()](Outcome outcome) {
      if (outcome.ok()) {
        self->done(std::move(outcome));
        return;
      }
      const Failure& failure = *outcome.failure;
      if (dropsCachedAnswer(failure)) {
        // The row goes first, then the caller gets the failure, whether or not the removal worked.
        self->database->apiCacheDao().remove(self->key, [self, outcome](db::DbOutcome<store::Count>) {
          if (self->current()) self->done(outcome);
        });
        return;
      }
      if (self->cached.is_null()) {
        self->done(std::move(outcome));
        return;
      }
      // cached is non-null only when row was set, so row can be read here. The old answer is
      // served even after a scope change, marked with the time it was stored.
      staleReadRegistry().mark(self->key, self->row->updatedAt);
      self->done(Outcome::of(self->cached));
    });
  }

  void refreshInBackground() {
    fetchAndStore([self = shared_from_this()](Outcome outcome) {
      if (outcome.ok()) {
        // row still holds the body from before the refresh, so this compares old and new text. An
        // equal answer causes no rebuild.
        if (*self->alive && self->reader && outcome.value.dump() != self->row->body) self->reader->rebuild();
        return;
      }
      if (dropsCachedAnswer(*outcome.failure)) {
        // The rebuild waits for the removal; started earlier, the new read could find the old row
        // again.
        self->database->apiCacheDao().remove(self->key, [self](db::DbOutcome<store::Count>) {
          if (self->current() && *self->alive && self->reader) self->reader->rebuild();
        });
        return;
      }
      staleReadRegistry().mark(self->key, self->row->updatedAt);
    });
  }

  // Fetches, stores the answer and records the success; answers with the answer map.
  void fetchAndStore(OutcomeCallback then) {
    fetch([self = shared_from_this(), then = std::move(then)](Outcome outcome) {
      if (!self->current()) return;
      if (!outcome.ok()) {
        then(std::move(outcome));
        return;
      }
      // Stored as an empty map, because decodeBody would reject a null body on the next read.
      if (outcome.value.is_null()) outcome.value = Json::object();
      std::string body = outcome.value.dump();
      self->database->apiCacheDao().put(self->key, std::move(body),
                                        [self, then, outcome](db::DbOutcome<store::Count>) {
        // A failed write only costs the next read its cached answer; the answer still counts.
        if (!self->current()) return;
        // Set before then runs: a rebuild started from there finds a recent refresh and, within
        // minRefreshMs, does not fetch again.
        cachedReadState().lastRefreshAt[self->key] = nowMillis();
        staleReadRegistry().clear(self->key);
        then(outcome);
      });
    });
  }
};

}  // namespace

CachedReaderPtr holderReader(Ref& ref, const HolderBase& self) {
  auto reader = std::make_shared<HolderReader>(ref.scope(), self);
  // The weak pointer lets the reader go as soon as its users drop it, without waiting for the
  // disposal.
  ref.onDispose([weak = std::weak_ptr<HolderReader>(reader)] {
    if (auto locked = weak.lock()) locked->dispose();
  });
  return reader;
}

void cachedApiFetchMap(store::ChatDatabase& database, CachedReaderPtr reader, std::string cacheKey,
                       CachedFetch fetch, OutcomeCallback done, CachedReadOptions options) {
  // This path skips the generation check as well, so done still runs after
  // stopCachedReadsInFlight.
  if (!options.useCache) {
    fetch([done = std::move(done)](Outcome outcome) {
      if (outcome.ok() && outcome.value.is_null()) outcome.value = Json::object();
      done(std::move(outcome));
    });
    return;
  }
  auto call = std::make_shared<CachedCall>();
  call->database = &database;
  call->reader = std::move(reader);
  call->key = std::move(cacheKey);
  call->fetch = std::move(fetch);
  call->done = std::move(done);
  call->options = std::move(options);
  call->generation = cachedReadState().generation;
  call->start();
}

CachedReadState& cachedReadState() {
  static CachedReadState state;
  return state;
}

void resetCachedReads() {
  CachedReadState& state = cachedReadState();
  state.cacheScopes.clear();
  state.lastRefreshAt.clear();
  // The next cached read prunes the table again. The generation is left alone here, which is what
  // lets running reads continue.
  state.prunedThisRun = false;
  staleReadRegistry().clearAll();
}

// Calls compare for equality, so one step is enough to make all earlier calls outdated.
void stopCachedReadsInFlight() { ++cachedReadState().generation; }

AnswerLoad finishedAnswerLoad(CachedValue<Json> loaded, std::optional<Json> shownBefore) {
  AnswerLoad load;
  load.loading = false;
  if (loaded.ok()) {
    load.answer = std::move(loaded.value);
  } else {
    load.answer = std::move(shownBefore);
    // Without an earlier answer a failure leaves answer empty and sets just the text.
    if (loaded.failure) load.error = errorText(*loaded.failure);
  }
  return load;
}

}  // namespace qv::server
