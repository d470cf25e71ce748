#include "app/store/store_key_early.h"

#include <utility>
#include <vector>

#include "app/store/store_key.h"
#include "platform/clock/platform_clock.h"

namespace qv::store {
namespace {

using KeyRead = std::function<void(std::optional<std::string> value, std::string error)>;

// Interface thread only, as every secure-store call is.
struct EarlyRead {
  bool out = false;
  std::vector<KeyRead> waiting;
  // The key a read found when nobody was waiting for it.
  std::optional<std::string> keptKey;
  std::int64_t keptAtMicros = 0;
};

EarlyRead& earlyRead() {
  static EarlyRead slot;
  return slot;
}

void onEarlyAnswer(std::optional<std::string> value, std::string error) {
  EarlyRead& slot = earlyRead();
  slot.out = false;
  std::vector<KeyRead> waiting = std::exchange(slot.waiting, {});
  if (!error.empty()) {
    // A keyring that was not ready this early may answer the opening's own read.
    for (KeyRead& done : waiting) readDbKey(std::move(done));
    return;
  }
  if (waiting.empty()) {
    // Without an entry the opening makes a key and writes it: that must follow a fresh read.
    if (!value) return;
    slot.keptKey = std::move(value);
    slot.keptAtMicros = clock().monotonicMicros();
    return;
  }
  for (KeyRead& done : waiting) done(value, "");
}

}  // namespace

void readDbKeyEarly() {
  EarlyRead& slot = earlyRead();
  if (slot.out || slot.keptKey) return;
  slot.out = true;
  readDbKey(&onEarlyAnswer);
}

void readDbKeyForOpening(KeyRead done) {
  EarlyRead& slot = earlyRead();
  if (slot.out) {
    slot.waiting.push_back(std::move(done));
    return;
  }
  if (slot.keptKey) {
    const std::int64_t ageMs = (clock().monotonicMicros() - slot.keptAtMicros) / 1000;
    std::optional<std::string> key = std::move(slot.keptKey);
    forgetEarlyDbKeyRead();
    if (ageMs <= kEarlyDbKeyReadLifetimeMs) return done(std::move(key), "");
  }
  readDbKey(std::move(done));
}

void forgetEarlyDbKeyRead() {
  EarlyRead& slot = earlyRead();
  slot.keptKey.reset();
  slot.keptAtMicros = 0;
}

}  // namespace qv::store
