/*
 * Turns the raw agent, template and knowledge base maps into the rights, grid sizes, texts and
 * request parameters the agents screens use. The functions keep no state and can be called in any
 * order; the card width builds on the column count.
 */
#include "app/ai/platform/agents/agents_rules.h"

#include <algorithm>

#include "app/ai/platform/pieces/pieces_agent_roles.h"
#include "app/core/core_translate.h"
#include "app/ai/platform/pieces/pieces_json_read.h"

namespace qv::ai {

using core::translateText;

namespace {

constexpr int kCardMinWidth = 360;

// A missing key, or a count sent as text such as "5", is not positive.
bool positive(const Json& map, const char* key) {
  const auto it = map.find(key);
  return it != map.end() && it->is_number() && it->get<double>() > 0;
}

}  // namespace

bool canManageAgents(const Json& bootstrap) {
  // The type check comes first because value() works on JSON objects only. A 1 or the text "true"
  // does not equal true and grants nothing.
  return bootstrap.is_object() && bootstrap.value("can_manage_agents", Json()) == true;
}

// Integer division: 719 gives 1 column, 720 gives 2 and 1080 gives 3; the clamp keeps 0 at 1 and
// 2000 at 3.
int agentColumns(int width) { return std::clamp(width / kCardMinWidth, 1, 3); }

int agentCardWidth(int width) {
  const int columns = agentColumns(width);
  // For 800 px: 2 columns, one 12 px gap, (800 - 12) / 2 = 394. Gaps come off after the columns
  // are chosen, so a card can be under 360: 1100 px gives (1100 - 24) / 3 = 358.
  return std::max(0, (width - kAgentCardGap * (columns - 1)) / columns);
}

bool agentIsActive(const Json& agent) { return agent.is_object() && agent.value("is_active", Json()) == true; }

std::vector<AgentChip> agentChips(const Json& agent) {
  using Kind = AgentChip::Kind;
  std::vector<AgentChip> chips;
  const std::string channel = memberText(agent, "channel_name");
  const std::string provider = memberText(agent, "provider_name");
  chips.push_back({Kind::channel, channel.empty() ? translateText("Mọi kênh") : channel});
  chips.push_back({Kind::ai, provider.empty() ? translateText("AI theo kênh") : provider});
  chips.push_back({Kind::knowledge, translateText("{p} kho tri thức", {{"p", memberText(agent, "kb_count", "0")}})});
  const std::string tools = memberText(agent, "tools_count", "0");
  // A count of "0" is shown as every tool being allowed, not as none.
  chips.push_back({Kind::tools, tools == "0" ? translateText("Mọi công cụ") : tools + " công cụ"});
  chips.push_back({Kind::priority, translateText("Ưu tiên {p}", {{"p", memberText(agent, "priority", "0")}})});
  // Unlike the other chips, this one is left out when there is nothing to count.
  if (agent.is_object() && positive(agent, "total_responses")) {
    chips.push_back({Kind::answers, translateText("{p} lượt trả lời", {{"p", memberText(agent, "total_responses", "0")}})});
  }
  return chips;
}

std::string agentTemplateSubtitle(const Json& templateMap) {
  const std::string summary = memberText(templateMap, "summary");
  const std::string text = summary.empty() ? memberText(templateMap, "description") : summary;
  const std::string role = AgentRoleTemplates::label(memberText(templateMap, "role"));
  return text.empty() ? role : role + " · " + text;
}

std::string defaultKnowledgeBaseId(const std::vector<Json>& knowledgeBases) {
  for (const Json& base : knowledgeBases) {
    if (base.value("is_default", Json()) == true) return memberText(base, "id");
  }
  return "";
}

Json agentFromTemplateParams(const std::string& templateKey, const std::string& knowledgeBaseId) {
  Json params{{"template", templateKey}};
  if (!knowledgeBaseId.empty()) params["kb_id"] = knowledgeBaseId;
  return params;
}

}  // namespace qv::ai
