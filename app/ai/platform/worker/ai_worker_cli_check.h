// Whether a command-line AI is usable on this computer: the last check of each engine (kept in
// the settings as "ai.cli." + engine), the version probe, the connection test with a one-word
// prompt, the machine's registration with the server, and the worker's switches.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_holder_family.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

inline constexpr std::int64_t kVersionProbeTimeoutMs = 15'000;
inline constexpr std::int64_t kConnectionTestTimeoutMs = 90'000;

struct CliCheck {
  std::optional<std::string> path;
  std::optional<std::string> version;  // first line of "--version"
  bool ok = false;                     // the last connection test succeeded
  std::optional<std::int64_t> checkedAt;  // epoch milliseconds
  std::optional<std::string> error;

  Json toJson() const;
  // None when "path", "version" or "error" is neither a text nor null.
  static std::optional<CliCheck> fromJson(const Json& json);
  bool operator==(const CliCheck&) const = default;
};

// Raised by saveCliCheck; every raise makes each cliCheckProvider look again.
inline const StateHolder<int> cliCheckRefreshProvider{"cliCheckRefreshProvider", 0};
// Per engine: the stored check with the path found now; none while it is looked up.
extern const HolderFamily<std::optional<CliCheck>> cliCheckProvider;

// Stores the check (none: an empty text), then raises cliCheckRefreshProvider.
void saveCliCheck(Scope& scope, const std::string& engine, const std::optional<CliCheck>& check,
                  std::function<void()> done = {});
// The first line of the program's "--version" output, or none.
void probeCliVersion(const std::string& path, std::function<void(std::optional<std::string>)> done);
// Finds the program, probes its version and asks it a one-word question; any answer counts. A
// success registers the machine. The stored check is handed back; it never fails.
void testCliConnection(Scope& scope, const std::string& engine, std::function<void(CliCheck)> done);
// Registers this machine's command-line AI with the server, switches the worker on and restarts
// it; done gets none, or the failure's text (then nothing was written).
void registerCli(Scope& scope, const std::string& engine, const std::optional<std::string>& version,
                 std::function<void(std::optional<std::string> error)> done);
// The host name without a final ".local"; "Máy tính" when there is none.
std::string machineName();
std::string machineNameFrom(const std::string& hostName);
// Writes the switch and restarts the worker.
void setAiWorkerEnabled(Scope& scope, bool on, std::function<void()> done = {});
void setAiAgentGuard(Scope& scope, bool on, std::function<void()> done = {});

}  // namespace qv::ai
