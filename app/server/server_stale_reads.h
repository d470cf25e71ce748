// Reads whose screen shows an earlier answer because the refresh failed, and the holder through
// which the shell follows them. Interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_subscription.h"

namespace qv::server {

// Cache key -> updated_at (epoch ms) of the cached answer shown in place of a failed refresh.
using StaleReadEntries = std::map<std::string, std::int64_t>;

// The earliest time among the entries whose key begins with prefix; none without such a key.
std::optional<std::int64_t> earliestStaleRead(const StaleReadEntries& entries, std::string_view prefix);

class StaleReadRegistry {
 public:
  // Sets the key's time and tells the listeners, also when the time is the same.
  void mark(const std::string& key, std::int64_t updatedAt);
  // Removes the key; the listeners hear of it only when the key was present.
  void clear(const std::string& key);
  // Removes every entry; the listeners hear of it only when there were some.
  void clearAll();

  const StaleReadEntries& entries() const { return entries_; }
  std::optional<std::int64_t> earliestWithPrefix(std::string_view prefix) const {
    return earliestStaleRead(entries_, prefix);
  }

  // Calls listener after every change until the subscription is dropped. A listener may add or
  // drop listeners while it runs.
  Subscription listen(std::function<void()> listener);

 private:
  struct Listener {
    std::function<void()> call;
    bool active = true;
  };
  void notify();

  StaleReadEntries entries_;
  std::vector<std::shared_ptr<Listener>> listeners_;
};

// The registry of this run, shared by every reader.
StaleReadRegistry& staleReadRegistry();

// What the shell reads: the registry's entries at the time of the last change.
struct StaleReads {
  StaleReadEntries entries;
  std::optional<std::int64_t> earliestWithPrefix(std::string_view prefix) const {
    return earliestStaleRead(entries, prefix);
  }
  bool operator==(const StaleReads&) const = default;
};

// The stale-read holder: follows staleReadRegistry(), so views that watch it rebuild after
// every change that altered the entries.
extern const Holder<StaleReads> staleReadsProvider;

// Called with the identity of the account whose database the interface reads (its account key)
// each time that database opens. When it names another account than the one seen last, every
// piece of cached-read state of this run is cleared (scopes, refresh times, the prune flag, the
// registry), so each account starts clean. The same account opened again keeps it: none of it
// refers to the database object, and reads still running for the closed one were stopped when it
// closed (stopCachedReadsInFlight).
void followAccount(const std::string& accountKey);

}  // namespace qv::server
