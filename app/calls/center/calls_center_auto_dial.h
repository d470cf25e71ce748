// What the call cards read of the automatic dialer: its run (queue, position, countdown) and its
// settings. Until the dialer itself runs, the run stays idle and the settings keep their defaults.
#pragma once

#include <optional>
#include <string>

#include "engine/toolkit/toolkit_holder.h"
#include "platform/json/platform_json.h"

namespace qv::calls {

struct AutoDialState {
  bool running = false;
  Json queue = Json::array();  // the customers' maps, "name" and "phone"
  int index = 0;
  std::optional<int> countdown;  // seconds left before the next call, none while one is placed
  bool paused = false;
  std::optional<std::string> message;
  bool operator==(const AutoDialState&) const = default;

  // The queue entry at index, none past the end.
  std::optional<Json> current() const;
};

struct DialerSettings {
  bool autoDial = true;
  int delaySec = 10;
  std::string scope = "today";
  std::string caller = "human";
  std::string aiAgentId;
  std::string aiEngine = "pipeline";
  bool aiHandoff = true;
  std::string aiBrief;
  bool operator==(const DialerSettings&) const = default;
};

// One per account scope.
inline const StateHolder<AutoDialState> autoDialProvider{"autoDialProvider", AutoDialState{}};
inline const StateHolder<DialerSettings> dialerSettingsProvider{"dialerSettingsProvider", DialerSettings{}};

}  // namespace qv::calls
