/*
 * Reads job type records and turns them into the labels, choices, starting state and answer that
 * the widgets use, without holding any state beyond tables built at first use. The record's own
 * lists win over the built-in ones, and missing or empty lists fall back to them. An empty model
 * or level is a real value here, meaning the default, so it has its own entry in both tables.
 */
#include "app/ai/platform/store/store_job_types.h"

#include <cmath>

#include "app/core/core_desktop_json.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

using core::translateText;

// Anything that is not a number counts as 0, including the text "3". Truncation goes towards zero,
// so 2.9 gives 2 and -2.9 gives -2. The finite check matters because converting NaN or infinity to
// an integer is undefined.
long long fieldCount(const Json& map, const char* key) {
  if (!map.is_object()) return 0;
  const auto it = map.find(key);
  if (it == map.end() || !it->is_number()) return 0;
  const double value = it->get<double>();
  return std::isfinite(value) ? static_cast<long long>(std::trunc(value)) : 0;
}


std::string joinShownParts(const std::vector<std::string>& parts) {
  std::string line;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    // The separator depends on what is already in the line, not on the position, so {"", "A", "",
    // "B"} gives "A · B" with no stray separators.
    if (!line.empty()) line += " · ";
    line += part;
  }
  return line;
}

std::string cliModelLabel(const Json& jobType) {
  if (std::string label = mapText(jobType, "cli_model_label"); !label.empty()) return label;
  if (std::string model = mapText(jobType, "cli_model"); !model.empty()) return model;
  return translateText("Mặc định máy");
}

const std::vector<CliEffortLabel>& cliEffortLabels() {
  static const std::vector<CliEffortLabel> labels{
      {"", "Mặc định"},
      {"low", translateText("Thấp")},
      {"medium", translateText("Vừa")},
      {"high", "Cao"},
      {"xhigh", translateText("Rất cao")},
      {"max", translateText("Tối đa")},
  };
  return labels;
}

std::string cliEffortLabel(const std::string& value) {
  for (const CliEffortLabel& entry : cliEffortLabels()) {
    if (entry.value == value) return entry.label;
  }
  return value;
}

const std::vector<CliModelChoice>& defaultCliModelChoices() {
  static const std::vector<CliModelChoice> choices{
      {"", "Theo cài đặt trên máy", "Dùng model mặc định của Claude Code trên máy — khó kiểm soát hạn mức."},
      {"haiku", "Haiku", "Nhanh, tốn ít hạn mức — trả lời kênh chat, phân loại, tóm tắt ngắn."},
      {"sonnet", "Sonnet", "Cân bằng — trợ lý, viết nội dung, xử lý tài liệu."},
      {"opus", "Opus", "Mạnh — phân tích, lập kế hoạch, viết dài."},
      {"fable", "Fable", "Mạnh nhất — có hạn mức tuần riêng, chỉ dùng cho việc khó."},
  };
  return choices;
}

std::vector<CliModelChoice> cliModelChoicesOf(const Json& record) {
  std::vector<CliModelChoice> choices;
  for (const Json& entry : core::jsonMapsAt(record, "model_choices")) {
    choices.push_back({mapText(entry, "value"), mapText(entry, "label"), mapText(entry, "hint")});
  }
  // A list from the record replaces the defaults entirely; the two are never merged.
  return choices.empty() ? defaultCliModelChoices() : choices;
}

std::vector<std::string> cliEffortChoicesOf(const Json& record) {
  std::vector<std::string> levels;
  if (record.is_object()) {
    if (const auto it = record.find("effort_choices"); it != record.end() && it->is_array()) {
      for (const Json& level : *it) levels.push_back(jsonTextForm(level));
    }
  }
  // An empty list counts as no list: "effort_choices" of [] gives the six values of
  // cliEffortLabels, starting with the empty default level.
  if (!levels.empty()) return levels;
  for (const CliEffortLabel& entry : cliEffortLabels()) levels.push_back(entry.value);
  return levels;
}

bool offersThinkingLevel(const Json& record) {
  const std::string engine = mapText(record, "engine");
  return engine.empty() || engine == "claude";
}

CliModelDialogStart cliModelDialogStart(const Json& record, const std::vector<CliModelChoice>& choices) {
  CliModelDialogStart start;
  start.model = mapText(record, "cli_model");
  start.effort = mapText(record, "cli_effort");
  bool listed = false;
  for (const CliModelChoice& choice : choices) listed = listed || choice.value == start.model;
  // A model outside the choices would have no row to select, so it goes into the text field. With
  // the default choices, "opus" selects its row and leaves the field empty, while "my-model"
  // starts typed mode with "my-model" filled in.
  start.typed = !listed;
  if (start.typed) start.typedText = start.model;
  return start;
}

std::pair<std::string, std::string> cliModelDialogAnswer(bool typed, const std::string& typedText,
                                                          const std::string& model, const std::string& effort) {
  return {typed ? core::trimmedText(typedText) : model, effort};
}

Json splitJobTypeRecord(const Json& base) {
  // The keyed writes below need an object, so any other kind of base is replaced by an empty one.
  // The remaining fields, such as the name and the offered choices, are carried over.
  Json copy = base.is_object() ? base : Json::object();
  copy["cli_model"] = "haiku";
  copy["cli_effort"] = "";
  return copy;
}

std::string cliInstallCommand(const std::string& engine) {
  static const std::string claude =
      translateText("npm install -g @anthropic-ai/claude-code  →  chạy `claude` một lần để đăng nhập");
  static const std::string codex =
      translateText("npm install -g @openai/codex  →  chạy `codex login` để đăng nhập bằng tài khoản ChatGPT");
  if (engine == "claude") return claude;
  if (engine == "codex") return codex;
  return std::string();
}

std::string cliInstallCommandToCopy(const std::string& installLine) {
  // Translations of the install lines must keep the two spaces and the arrow. Without them find
  // returns npos and substr keeps the whole line, so the login hint would be copied along with the
  // command.
  const std::size_t arrow = installLine.find("  →");
  return core::trimmedText(installLine.substr(0, arrow));
}

std::vector<Json> localCliJobTypes(const Json& bootstrap, const std::string& engine,
                                   const std::optional<std::string>& deviceId) {
  std::vector<Json> out;
  // Without a device id no entry can be matched to this machine, so the list stays empty and
  // callers treat the machine as unregistered.
  if (!deviceId) return out;
  for (const Json& entry : core::jsonMapsAt(bootstrap, "local_agents")) {
    if (mapText(entry, "engine") == engine && mapText(entry, "device_id") == *deviceId &&
        mapFlag(entry, "is_mine")) {
      // Server order is kept because callers take the first entry as the registration of this
      // machine.
      out.push_back(entry);
    }
  }
  return out;
}

}  // namespace qv::ai
