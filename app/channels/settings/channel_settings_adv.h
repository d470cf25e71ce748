// The rules of the channel's advanced AI and AI guard tabs, without widgets: the AI catalogue of a
// channel, the sections the tabs make in the form's adv map, the chips' lists and tool groups,
// the routing test's answer, the keyword fields and the working hours' times.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/channels/settings/channel_settings_loads.h"
#include "app/core/core_calendar.h"
#include "platform/json/platform_json.h"

namespace qv::channels {

// "ai_options" {id}, loaded once per channel on first watch: the answer ({} for an empty one).
extern const HolderFamily<ChannelDetailLoad> channelAiOptionsProvider;

// The map elements of options' list under key (none for a missing or other value).
std::vector<Json> optionMaps(const Json& options, const char* key);

// The AI tab's sections: enabled_agents, rag.tag_names and mcp.allowed_tools made non-blank string
// lists; rag, mcp, vision and vision.confidence_gates made maps. Nothing else is touched.
void normaliseAdvancedAi(Json& adv);
// The guard tab's sections: working_hours, vip, sentiment and both rate limits made maps.
void normaliseGuard(Json& adv);

// list without value when it holds it, else with value appended (list made a list first).
void toggleListValue(Json& list, const std::string& value);

struct ToolGroup {
  std::string key;  // the group's text ("" for none)
  std::vector<Json> tools;
};
// The tools by the text of their group: groups in order of first appearance, tools in order.
std::vector<ToolGroup> toolGroups(const std::vector<Json>& tools);
// The text forms of the group's tool names, in order.
std::vector<std::string> toolNames(const ToolGroup& group);
// Whether every tool of the group is in allowed.
bool groupAllowed(const Json& allowed, const ToolGroup& group);
// Removes the group's tools from allowed; when they were not all allowed, appends them all after.
void toggleToolGroup(Json& allowed, const ToolGroup& group);

// An agent chip: its label and its second line (a warning without a provider).
struct AgentChipText {
  std::string label;
  std::string second;
  bool warning = false;
};
AgentChipText agentChipText(const Json& agent);

// The vision mode a drop-down shows: the stored one when known, else "auto".
std::string shownVisionMode(const Json& vision);

// The two lines of a routing test's answer on the AI tab.
struct RoutingAnswerText {
  bool agent = false;  // an agent was chosen
  std::string first;
  std::string second;
};
RoutingAnswerText routingAnswerText(const Json& answer);

// Counts the tests a view starts, so only the latest one's end is shown.
class LatestRun {
 public:
  int start() { return ++latest_; }
  bool isLatest(int run) const { return run == latest_; }

 private:
  int latest_ = 0;
};

// The keyword field's text: the non-blank strings of value joined with ", ".
std::string keywordListText(const Json& value);
// The stored list of a keyword field's text: split at ",", each part trimmed, empty ones dropped.
Json parseKeywordList(const std::string& text);

// The hour and minute a stored "HH:mm" opens the picker at: 8:00 for a text that does not read,
// the minute 0 without one. Not clamped: the picker keeps them to its clock.
struct GuardTime {
  int hour = 8;
  int minute = 0;
};
GuardTime guardTimeOf(const Json& workingHours, const std::string& key);
// "HH:mm" with two digits each.
std::string guardTimeText(core::TimeOfDay time);

}  // namespace qv::channels
