// The state of one open agent editor and the map its save sends: plain values, no widgets.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/server/server_api_body.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

// The bootstrap's tools of one "module", in bootstrap order.
struct AgentToolGroup {
  std::string module;
  std::vector<Json> tools;
};

struct AgentEditState {
  // The loaded record's id; none for a new agent.
  std::optional<Json> agentId;
  std::string name, description, persona, goals, extraSystem, intents, priority, stickyMinutes, model, temperature;
  std::string role, tone;
  bool active = true;
  std::string channelId, providerId;  // "": every channel, the channel's AI
  // Sets kept in the order their members were added.
  std::vector<std::string> customerStates, allowedTools, knowledgeBaseIds;
  int tab = 0;  // 0 "Persona", 1 "Định tuyến", 2 "Công cụ & tri thức"

  std::vector<Json> roles, tones, customerStateOptions, channels, providers, knowledgeBases, tools;
  std::vector<AgentToolGroup> toolGroups;

  // record: the "agent" map (null or not a map: a new agent); bootstrap: the assistant's.
  static AgentEditState from(const Json& record, const Json& bootstrap);
  bool editing() const { return agentId.has_value(); }
};

// Adds value to the set when on (once), removes it otherwise.
void setMember(std::vector<std::string>& set, const std::string& value, bool on);
bool hasMember(const std::vector<std::string>& set, const std::string& value);

// The bootstrap's tools whose action is "read", by name.
std::vector<std::string> readOnlyToolNames(const AgentEditState& state);
// "Chỉ đọc": only the reading tools. With none it would empty the set, which the server reads as
// every tool allowed, so the button is offered only when readOnlyToolNames is not empty.
void allowReadToolsOnly(AgentEditState& state);

// The third tab's badge: "mọi tool · 0 KB", "3 tool · 1 KB".
std::string agentToolsBadge(const AgentEditState& state);

// A whole number ("+3", "-7", "42"), else none.
std::optional<long long> parseWholeNumber(const std::string& text);
// The temperature with "," read as "."; none when empty or not a finite number.
std::optional<double> parseTemperature(const std::string& text);
// The intents text split at ",", trimmed, empty parts dropped.
std::vector<std::string> splitIntents(const std::string& text);

// The "agent_save" parameters, in the order the server documents them; "agent_id" only when
// an existing agent is edited.
server::FormFields agentSaveFields(const AgentEditState& state);

}  // namespace qv::ai
