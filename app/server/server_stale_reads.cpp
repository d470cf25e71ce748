#include "app/server/server_stale_reads.h"

#include "app/server/server_cached_read.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::server {

std::optional<std::int64_t> earliestStaleRead(const StaleReadEntries& entries, std::string_view prefix) {
  std::optional<std::int64_t> earliest;
  // Keys with the prefix sort together, starting at the prefix itself.
  for (auto it = entries.lower_bound(std::string(prefix)); it != entries.end(); ++it) {
    if (!std::string_view(it->first).starts_with(prefix)) break;
    if (!earliest || it->second < *earliest) earliest = it->second;
  }
  return earliest;
}

void StaleReadRegistry::mark(const std::string& key, std::int64_t updatedAt) {
  entries_[key] = updatedAt;
  notify();
}

void StaleReadRegistry::clear(const std::string& key) {
  if (entries_.erase(key) > 0) notify();
}

void StaleReadRegistry::clearAll() {
  if (entries_.empty()) return;
  entries_.clear();
  notify();
}

Subscription StaleReadRegistry::listen(std::function<void()> listener) {
  auto entry = std::make_shared<Listener>(Listener{std::move(listener)});
  listeners_.push_back(entry);
  std::weak_ptr<Listener> weak = entry;
  return Subscription([this, weak] {
    auto locked = weak.lock();
    if (!locked) return;
    locked->active = false;
    std::erase(listeners_, locked);
  });
}

void StaleReadRegistry::notify() {
  // A copy: listeners may subscribe or unsubscribe while they are told.
  auto listeners = listeners_;
  for (const auto& listener : listeners) {
    if (listener->active) listener->call();
  }
}

StaleReadRegistry& staleReadRegistry() {
  static StaleReadRegistry registry;
  return registry;
}

const Holder<StaleReads> staleReadsProvider{"staleReadsProvider", [](Ref& ref) {
  Scope* scope = &ref.scope();
  // Dropped before the holder computes again or its scope goes, so no listener outlives it.
  auto subscription = std::make_shared<Subscription>(
      staleReadRegistry().listen([scope] { scope->invalidate(staleReadsProvider); }));
  ref.onDispose([subscription] { subscription->cancel(); });
  return StaleReads{staleReadRegistry().entries()};
}};

namespace {
std::string lastAccount;
}  // namespace

void followAccount(const std::string& accountKey) {
  if (accountKey == lastAccount) return;
  lastAccount = accountKey;
  resetCachedReads();
}

}  // namespace qv::server
