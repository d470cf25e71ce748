// Keeps the toolkit's idea of held keys consistent when the engine delivers key transitions out of
// step with it (focus changes while a key is held, lost key-ups): only transitions that fit the
// toolkit's pressed map reach the toolkit.
#pragma once

#include <quorvel/engine_keyboard.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>

#include "engine/toolkit/toolkit_keyboard.h"
#include "platform/json/platform_json.h"

namespace qv::core {

class StuckKeyGuard {
 public:
  using PressedLookup = std::function<std::optional<std::uint64_t>(std::uint64_t physical)>;
  using KeyDataSink = std::function<bool(const KeyData&)>;
  using RawMessageSink = std::function<Json(const Json&)>;  // may throw

  explicit StuckKeyGuard(PressedLookup toolkitPressed) : toolkitPressed_(std::move(toolkitPressed)) {}

  // The key-data filter: passes fitting records to previous, drops the rest.
  bool filterKeyData(const KeyData& record, const KeyDataSink& previous);
  // The raw-message filter around the toolkit's key-event manager.
  Json filterRawMessage(const Json& message, const RawMessageSink& manager);

  // The logical key the toolkit will hold for this physical key once it has dispatched the
  // records queued so far.
  std::optional<std::uint64_t> pressedLogical(std::uint64_t physical) const;

  const std::deque<KeyData>& queue() const { return queue_; }
  const std::set<std::uint64_t>& skipped() const { return skipped_; }

 private:
  bool passOn(const KeyData& record, const KeyDataSink& previous);

  PressedLookup toolkitPressed_;
  std::deque<KeyData> queue_;        // mirror of the toolkit's queue of undispatched records
  std::set<std::uint64_t> skipped_;  // physical keys of raw key-downs the toolkit does not dispatch
};

// Installs the guard around the engine's key-data callback and raw key handler, once per process.
// Not awaited: it waits (up to 50 checks, 100 ms apart) for the key-data callback to exist.
void installStuckKeyGuard(QvEngine* engine);

}  // namespace qv::core
