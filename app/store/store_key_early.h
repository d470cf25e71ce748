// The start's early read of the database key. The key entry is the same for every account, so
// its keyring read can leave beside the saved accounts' reads, before the start knows which
// account it opens; that opening then takes the answer instead of waiting for a read of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qv::store {

// How long an early answer may stand in for a read of the opening's own.
inline constexpr std::int64_t kEarlyDbKeyReadLifetimeMs = 10'000;

// Sends the keyring read of the key entry now (interface thread). Does nothing while one is out
// or the key it found is kept.
void readDbKeyEarly();

// The key entry's read for an opening, answered as readDbKey answers: the early read when it is
// still out, or the key it found within its lifetime (taken once: a later opening reads again),
// else a read of its own. An early read that failed or found no key is never kept.
void readDbKeyForOpening(std::function<void(std::optional<std::string> value, std::string error)> done);

// Drops a kept key: the entry is being written.
void forgetEarlyDbKeyRead();

}  // namespace qv::store
