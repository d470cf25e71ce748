// This machine's command-line AI as the server lists it: the job types of "local_agents", their
// model and thinking-level labels, the choices of the model dialog and the install commands. No
// widgets here.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ai/platform/shared/ai_shared_map_fields.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

// A count is a number truncated to an integer (0 when missing); texts and flags are read with
// mapText and mapFlag.
long long fieldCount(const Json& map, const char* key);
// The parts that are not empty, joined by " · ".
std::string joinShownParts(const std::vector<std::string>& parts);

// "cli_model_label", else "cli_model", else "Mặc định máy" (translated).
std::string cliModelLabel(const Json& jobType);

struct CliEffortLabel {
  std::string value;
  std::string label;
};
// The thinking levels with their labels, in order; translated once, at first use.
const std::vector<CliEffortLabel>& cliEffortLabels();
// The label of a level, or the value itself when it has none.
std::string cliEffortLabel(const std::string& value);

struct CliModelChoice {
  std::string value;
  std::string label;
  std::string hint;
};
const std::vector<CliModelChoice>& defaultCliModelChoices();
// The record's "model_choices" that are maps, else the default choices.
std::vector<CliModelChoice> cliModelChoicesOf(const Json& record);
// The record's "effort_choices" in their text form when it is a non-empty list, else the values
// of cliEffortLabels.
std::vector<std::string> cliEffortChoicesOf(const Json& record);
// Only claude offers a thinking level; a record without "engine" counts as claude.
bool offersThinkingLevel(const Json& record);

// Where the model dialog starts: the chosen model, the level, typed mode and the field's text.
struct CliModelDialogStart {
  std::string model;
  std::string effort;
  bool typed = false;
  std::string typedText;
};
CliModelDialogStart cliModelDialogStart(const Json& record, const std::vector<CliModelChoice>& choices);
// The dialog's answer: the trimmed field in typed mode, else the chosen model; and the level.
std::pair<std::string, std::string> cliModelDialogAnswer(bool typed, const std::string& typedText,
                                                          const std::string& model, const std::string& effort);
// The record a split starts from: base with "cli_model" "haiku" and the default level.
Json splitJobTypeRecord(const Json& base);

// The install line of an engine (translated once, at first use); empty for another engine.
std::string cliInstallCommand(const std::string& engine);
// What "Chép lệnh" copies: the line before the first "  →", trimmed.
std::string cliInstallCommandToCopy(const std::string& installLine);

// The entries of "local_agents" of this engine, this device and this user, in server order.
std::vector<Json> localCliJobTypes(const Json& bootstrap, const std::string& engine,
                                   const std::optional<std::string>& deviceId);

}  // namespace qv::ai
