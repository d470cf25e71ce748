// The limits cards of the activity page: Claude's session and weekly windows with their pace, the
// switch that keeps part of the plan for the user, the saving tips, and the rate-limit card of
// every other command-line AI.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/ai/platform/worker/ai_worker_usage_tracker.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
}

namespace qv::ai {

// Whether "ai.agent.guard" keeps the machine from the last 5 % of the plan: on unless it is "0";
// none while it is read.
extern const Holder<std::optional<bool>> aiAgentGuardProvider;

// The page's state that the Claude card reads and changes.
struct CliTipsState {
  bool tipsOpen = false;
  int tipsSection = 0;
};

struct ClaudeLimitsInputs {
  const CliUsageTracker* tracker = nullptr;
  std::int64_t now = 0;
  bool guardShown = false;  // the server registered a command-line AI of this machine
  bool guardOn = true;
  CliTipsState tips;
  std::function<void(CliTipsState)> onTips;
  std::function<void(bool)> onGuard;
  std::function<void()> onRefresh;
};
Gtk::Widget* buildClaudeLimitsCard(const ClaudeLimitsInputs& inputs);
// One window: title, reset line, bar and note; beside each other from 560 px, else stacked.
Gtk::Widget* buildUsageWindowRow(const CliUsageWindow& window, std::int64_t now);
Gtk::Widget* buildEngineRateLimitCard(const std::string& engine, const Json& entry, std::int64_t now);

}  // namespace qv::ai
