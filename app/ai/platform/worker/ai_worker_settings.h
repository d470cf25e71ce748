// The worker's own settings in the account's settings table: its switch, the guard switch and the
// last check of each command-line AI. Interface thread; the answers come from the database worker.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qv::store {
class ChatDatabase;
}

namespace qv::ai {

inline constexpr const char* kAgentOnKey = "ai.agent.on";        // "1" takes jobs; missing means off
inline constexpr const char* kAgentGuardKey = "ai.agent.guard";  // "0" off; missing means on
inline std::string cliCheckKey(const std::string& engine) { return "ai.cli." + engine; }

// The stored text (none when the key is missing); read failed: readFailed is true.
using AiSettingDone = std::function<void(bool readFailed, std::optional<std::string> value)>;

void readAiSetting(store::ChatDatabase& database, const std::string& key, AiSettingDone done);
// done(true) once written.
void writeAiSetting(store::ChatDatabase& database, const std::string& key, const std::string& value,
                    std::function<void(bool written)> done);

}  // namespace qv::ai
