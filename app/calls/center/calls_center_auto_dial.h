// The automatic dialer's run as the views read it: the queue of customers, the position, the
// countdown to the next call and the run's last note. AutoDialRunner drives it.
#pragma once

#include <optional>
#include <string>

#include "app/calls/center/calls_center_dialer_settings.h"
#include "engine/toolkit/toolkit_holder.h"
#include "platform/json/platform_json.h"

namespace qv::calls {

struct AutoDialState {
  bool running = false;
  Json queue = Json::array();  // the customers' maps: "phone", "name", "customer_id", "history_id"
  int index = 0;
  std::optional<int> countdown;  // seconds left before the current entry is called
  bool paused = false;
  std::optional<std::string> message;  // a failed call, or why the run ended
  bool operator==(const AutoDialState&) const = default;

  // What copyWith changes; running and queue are kept. The clear flags win over a given value.
  struct Changes {
    std::optional<int> index = std::nullopt;
    std::optional<int> countdown = std::nullopt;
    std::optional<bool> paused = std::nullopt;
    std::optional<std::string> message = std::nullopt;
    bool clearCountdown = false;
    bool clearMessage = false;
  };
  AutoDialState copyWith(const Changes& changes) const;

  // The queue entry at index, none past the end.
  std::optional<Json> current() const;
};

// Idle until a run starts; one per account scope.
inline const StateHolder<AutoDialState> autoDialProvider{"autoDialProvider", AutoDialState{}};

}  // namespace qv::calls
