// The automatic dialer's settings, kept in the account's setting "cc.dialer.settings" as one JSON
// object, and the server's options for AI calls ("dialer_options").
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "app/server/server_cached_read.h"
#include "engine/toolkit/toolkit_holder.h"
#include "platform/json/platform_json.h"

namespace qv {
class Scope;
}

namespace qv::calls {

inline constexpr const char* kDialerSettingsSetting = "cc.dialer.settings";
inline constexpr int kMaxDialDelaySec = 600;

struct DialerSettings {
  bool autoDial = true;
  int delaySec = 10;
  std::string scope = "today";  // a due filter's key, or "view": the list on screen
  std::string caller = "human";  // "human" or "ai"
  std::string aiAgentId;
  std::string aiEngine = "pipeline";
  bool aiHandoff = true;
  std::string aiBrief;
  bool operator==(const DialerSettings&) const = default;

  bool isAiCaller() const { return caller == "ai"; }
  // The eight keys, "auto_dial" to "ai_brief", in this order (the stored text keeps it).
  nlohmann::ordered_json toJson() const;
  // Only false is false; delay_sec truncated and held in 0..600 (10 when not a number); caller
  // "ai" or else "human"; a missing or null text takes its default.
  static DialerSettings fromJson(const Json& map);
};

// The settings as the dialog edits them: the wait and the goal as typed.
struct DialerSettingsDraft {
  bool enabled = true;
  std::string delay = "10";
  std::string scope = "today";
  std::string caller = "human";
  std::string agentId;
  std::string engine = "pipeline";
  bool handoff = true;
  std::string goal;

  static DialerSettingsDraft of(const DialerSettings& settings);
  // The settings to store, or the refusal: a wait (10 when it reads as no whole number) outside
  // 0..600, or an AI caller without an agent. The goal is trimmed.
  std::variant<DialerSettings, std::string> settings() const;
};

// Starts with the defaults; DialerSettingsController::load reads the stored ones. One per account.
inline const StateHolder<DialerSettings> dialerSettingsProvider{"dialerSettingsProvider", DialerSettings{}};

class DialerSettingsController {
 public:
  // Reads the stored settings; a failed read, bad JSON or a non-object keep the settings.
  static void load(Scope& scope);
  // Takes the settings at once and stores them (a failed write leaves them taken).
  static void save(Scope& scope, const DialerSettings& settings);
};

// The answer of "dialer_options" ({} without data): "ai_ready", "ai_reason", "agents", "engines".
// Read again after scope.invalidate(dialerOptionsProvider).
using DialerOptionsLoad = server::AnswerLoad;
extern const Holder<DialerOptionsLoad> dialerOptionsProvider;

}  // namespace qv::calls
