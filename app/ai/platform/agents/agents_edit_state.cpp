/*
 * Turns an agent's JSON and the bootstrap's lists into plain editor values, and those values back
 * into the fields of a save. Numbers and intents stay as typed text in between and are parsed only
 * when agentSaveFields runs, so half-typed input is never lost. The three selections are vectors
 * used as sets: setMember is what keeps a value from appearing twice, both on loading and on a
 * click. Defaults are applied on both ways, 50 for the priority and 60 for the sticky minutes, and
 * the two places must agree.
 */
#include "app/ai/platform/agents/agents_edit_state.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/core/core_text_trim.h"

namespace qv::ai {

using core::trimmedText;

namespace {

// Every element in its text form, once each, in the list's order.
std::vector<std::string> textSet(const Json& map, const char* key) {
  // A missing key or a value that is not an array gives the empty set. Repeats are dropped by
  // setMember: ["a","b","a"] becomes a, b.
  std::vector<std::string> set;
  const auto it = map.find(key);
  if (it == map.end() || !it->is_array()) return set;
  for (const Json& item : *it) setMember(set, jsonTextForm(item), true);
  return set;
}

// Starting from an explicit array makes an empty set go out as [] and not as null.
Json textList(const std::vector<std::string>& texts) {
  Json list = Json::array();
  for (const std::string& text : texts) list.push_back(text);
  return list;
}

}  // namespace

AgentEditState AgentEditState::from(const Json& record, const Json& bootstrap) {
  // Anything but a map is replaced by an empty one, so the reads below need no check of their own
  // and fall to their defaults.
  const Json agent = record.is_object() ? record : Json::object();
  AgentEditState state;
  // The id stays JSON, so the save sends it back in the type it was loaded with. A null id counts
  // as none, which makes the agent a new one.
  if (const auto id = agent.find("id"); id != agent.end() && !id->is_null()) state.agentId = *id;
  state.name = memberText(agent, "name");
  state.description = memberText(agent, "description");
  state.persona = memberText(agent, "persona");
  state.goals = memberText(agent, "goals");
  state.extraSystem = memberText(agent, "extra_system");
  std::string intents;
  if (const auto list = agent.find("intents"); list != agent.end() && list->is_array()) {
    for (const Json& item : *list) intents += (intents.empty() ? "" : ", ") + jsonTextForm(item);
  }
  state.intents = intents;
  state.priority = memberText(agent, "priority", "50");
  state.stickyMinutes = memberText(agent, "sticky_minutes", "60");
  state.model = memberText(agent, "model_name_override");
  state.temperature = memberText(agent, "temperature_override", "");
  state.role = memberText(agent, "role", "general");
  state.tone = memberText(agent, "tone", "friendly");
  // Only an explicit false switches the agent off; a missing or null "is_active" leaves it on. The
  // contains test comes first because agent is const and the lookup needs a key that is there.
  state.active = !(agent.contains("is_active") && agent["is_active"] == false);
  state.channelId = memberText(agent, "channel_id");
  state.providerId = memberText(agent, "provider_id");
  state.customerStates = textSet(agent, "customer_states");
  state.allowedTools = textSet(agent, "allowed_tools");
  state.knowledgeBaseIds = textSet(agent, "knowledge_base_ids");

  state.roles = memberMaps(bootstrap, "roles");
  state.tones = memberMaps(bootstrap, "tones");
  state.customerStateOptions = memberMaps(bootstrap, "customer_states");
  state.channels = memberMaps(bootstrap, "channels");
  state.providers = memberMaps(bootstrap, "providers");
  state.knowledgeBases = memberMaps(bootstrap, "knowledge_bases");
  state.tools = memberMaps(bootstrap, "tools");
  // Groups appear in the order their module is first met, and tools of one module need not be
  // neighbours: modules a, b, a give group a with two tools, then b with one.
  for (const Json& tool : state.tools) {
    const std::string module = memberText(tool, "module");
    auto group = std::find_if(state.toolGroups.begin(), state.toolGroups.end(),
                              [&](const AgentToolGroup& g) { return g.module == module; });
    // Growing the vector may move its elements, so the iterator is taken anew from insert before
    // the tool is added through it.
    if (group == state.toolGroups.end()) group = state.toolGroups.insert(state.toolGroups.end(), {module, {}});
    group->tools.push_back(tool);
  }
  return state;
}

bool hasMember(const std::vector<std::string>& set, const std::string& value) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

void setMember(std::vector<std::string>& set, const std::string& value, bool on) {
  const auto it = std::find(set.begin(), set.end(), value);
  if (on && it == set.end()) set.push_back(value);
  if (!on && it != set.end()) set.erase(it);
}

std::vector<std::string> readOnlyToolNames(const AgentEditState& state) {
  std::vector<std::string> names;
  for (const Json& tool : state.tools) {
    if (memberText(tool, "action") == "read") setMember(names, memberText(tool, "name"), true);
  }
  return names;
}

void allowReadToolsOnly(AgentEditState& state) {
  const std::vector<std::string> names = readOnlyToolNames(state);
  if (!names.empty()) state.allowedTools = names;
}

// An empty tool set is shown as "mọi" because it stands for every tool, while an empty knowledge
// base set is counted as a plain 0.
std::string agentToolsBadge(const AgentEditState& state) {
  const std::string tools = state.allowedTools.empty() ? "mọi" : std::to_string(state.allowedTools.size());
  return tools + " tool · " + std::to_string(state.knowledgeBaseIds.size()) + " KB";
}

std::optional<long long> parseWholeNumber(const std::string& text) {
  const std::string trimmed = trimmedText(text);
  // One leading sign is skipped, so "+" alone has size 1 equal to digits 1 and is refused, just as
  // the empty text is with 0 and 0.
  const size_t digits = !trimmed.empty() && (trimmed[0] == '+' || trimmed[0] == '-') ? 1 : 0;
  if (trimmed.size() == digits ||
      !std::all_of(trimmed.begin() + digits, trimmed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // strtoll sets errno only on failure, so an old ERANGE has to be cleared first or a good number
  // would be refused.
  errno = 0;
  const long long value = std::strtoll(trimmed.c_str(), nullptr, 10);
  if (errno == ERANGE) return std::nullopt;
  return value;
}

std::optional<double> parseTemperature(const std::string& text) {
  std::string trimmed = trimmedText(text);
  // The comma is replaced before the character check, which does not accept one.
  std::replace(trimmed.begin(), trimmed.end(), ',', '.');
  if (trimmed.empty()) return std::nullopt;
  // Only plain decimals: strtod would also take hexadecimal floats, "inf" and "nan".
  if (!std::all_of(trimmed.begin(), trimmed.end(),
                   [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'; })) {
    return std::nullopt;
  }
  char* end = nullptr;
  const double value = std::strtod(trimmed.c_str(), &end);
  // The whole text must be used up: "1-2" stops at the second sign and is refused. "1e999" is read
  // to its end but overflows to infinity, which isfinite refuses.
  if (end != trimmed.c_str() + trimmed.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::vector<std::string> splitIntents(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    // With no further comma the end of the text closes the part, and start then passes size, which
    // ends the loop. "a, ,b" gives "a", a blank part that is dropped, then "b" with start at 6
    // against size 5.
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string part = trimmedText(text.substr(start, comma - start));
    if (!part.empty()) parts.push_back(part);
    start = comma + 1;
  }
  return parts;
}

server::FormFields agentSaveFields(const AgentEditState& state) {
  server::FormFields fields;
  if (state.agentId) fields.emplace_back("agent_id", *state.agentId);
  const std::optional<double> temperature = parseTemperature(state.temperature);
  fields.emplace_back("name", trimmedText(state.name));
  fields.emplace_back("role", state.role);
  fields.emplace_back("tone", state.tone);
  fields.emplace_back("description", trimmedText(state.description));
  fields.emplace_back("persona", trimmedText(state.persona));
  fields.emplace_back("goals", trimmedText(state.goals));
  fields.emplace_back("extra_system", trimmedText(state.extraSystem));
  fields.emplace_back("is_active", state.active);
  // Text that is not a whole number falls back to the default, while a typed 0 is a valid value
  // and is sent as 0.
  fields.emplace_back("priority", parseWholeNumber(state.priority).value_or(50));
  fields.emplace_back("sticky_minutes", parseWholeNumber(state.stickyMinutes).value_or(60));
  fields.emplace_back("channel", state.channelId);
  fields.emplace_back("ai_provider", state.providerId);
  fields.emplace_back("model_name_override", trimmedText(state.model));
  // Empty or unreadable text goes out as null, so "no override" stays distinct from a temperature
  // of 0.
  fields.emplace_back("temperature_override", temperature ? Json(*temperature) : Json());
  fields.emplace_back("customer_states", textList(state.customerStates));
  fields.emplace_back("intents", textList(splitIntents(state.intents)));
  fields.emplace_back("allowed_tools", textList(state.allowedTools));
  fields.emplace_back("knowledge_base_ids", textList(state.knowledgeBaseIds));
  return fields;
}

}  // namespace qv::ai
