// What the agents section shows of the server's agent summaries and templates: plain values.
#pragma once

#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::ai {

// Only the value true grants it; a bootstrap still loading or failed is an empty map.
bool canManageAgents(const Json& bootstrap);

// The space between cards and between rows of cards.
inline constexpr int kAgentCardGap = 12;

// floor(width / 360) held between 1 and 3.
int agentColumns(int width);
// The width of one card of that grid, 12 px between cards.
int agentCardWidth(int width);

// One chip of an agent card: its text and the role of its glyph.
struct AgentChip {
  enum class Kind { channel, ai, knowledge, tools, priority, answers };
  Kind kind;
  std::string text;
  bool operator==(const AgentChip&) const = default;
};
// Channel, AI, knowledge bases, tools, priority and, with answers given, their count.
std::vector<AgentChip> agentChips(const Json& agent);
// Only the value true counts as on.
bool agentIsActive(const Json& agent);

// A template's check tile: the role's label, " · " and the summary, else the description, else nothing.
std::string agentTemplateSubtitle(const Json& templateMap);
// The id of the first knowledge base marked as default, else "".
std::string defaultKnowledgeBaseId(const std::vector<Json>& knowledgeBases);
// "agent_from_template": the template, and "kb_id" only when one is chosen.
Json agentFromTemplateParams(const std::string& templateKey, const std::string& knowledgeBaseId);

}  // namespace qv::ai
