// The agent routing test's rules, without widgets: the channel choices, the request and what the
// result panel says of the server's answer.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::channels {

// (id as text, "<name> · <type>") of each channel, in order; not translated.
std::vector<std::pair<std::string, std::string>> agentTestChannelOptions(const std::vector<Json>& channels);
// The preset question, translated.
std::string agentTestPresetQuestion();
// "agent_test" {channel_id, message trimmed}.
Json agentTestParams(const std::string& channelId, const std::string& message);

// What the result panel shows of an answer, top to bottom.
struct AgentTestResultText {
  std::optional<std::string> routerOff;  // the warning while the channel's router is off
  std::string customerState;             // "Tình trạng khách: …"
  bool agent = false;
  std::string noAgent;                   // without an agent
  std::string chosen;                    // "Chọn: name (role)"
  std::string model;                     // "AI: provider model"
  std::optional<std::string> because;    // "Vì: …" when there is a reason
  std::vector<std::string> candidates;   // "• name · điểm …" per map candidate
};
AgentTestResultText agentTestResultText(const Json& answer);

}  // namespace qv::channels
