/*
 * Prepares what the new-session form shows and what it returns, without keeping any state. The
 * bootstrap is narrowed to the agents on offer, each gets a line of description, and the final
 * picks become a parameter map.
 */
#include "app/ai/assist/chat/chat_new_session_rules.h"

#include "app/ai/platform/pieces/pieces_agent_roles.h"
#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"

namespace qv::ai {

std::vector<Json> offeredSessionAgents(const Json& bootstrap) {
  std::vector<Json> agents;
  for (const Json& agent : memberMaps(bootstrap, "agents")) {
    // A missing flag reads as null, which does not equal true, so such an agent is left out.
    if (agent.value("is_active", Json()) == true) agents.push_back(agent);
  }
  return agents;
}

std::string sessionAgentLine(const Json& agent) {
  // A count of 0 or none at all reads as every tool, not as no tools; a count of 3 gives "3 công
  // cụ".
  const std::string tools = memberText(agent, "tools_count", "0");
  return core::translateText("{p} · {p2} kho tri thức · {p3}",
                             core::TextValues{{"p", AgentRoleTemplates::label(memberText(agent, "role"))},
                              {"p2", memberText(agent, "kb_count", "0")},
                              {"p3", tools == "0" ? core::translateText("mọi công cụ") : tools + " công cụ"}});
}

std::map<std::string, std::string> newSessionParams(const std::string& agentId, const std::string& providerId,
                                                    const std::string& title) {
  // An absent key stands for the default, so empty values are never stored. Agent "", provider
  // "p1" and a title of blanks give just provider_id = "p1".
  std::map<std::string, std::string> params;
  if (!agentId.empty()) params["agent_id"] = agentId;
  if (!providerId.empty()) params["provider_id"] = providerId;
  if (const std::string trimmed = core::trimmedText(title); !trimmed.empty()) params["title"] = trimmed;
  return params;
}

}  // namespace qv::ai
