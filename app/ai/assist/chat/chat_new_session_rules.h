// What the new-session dialog offers and returns: plain values.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace qv::ai {

// The bootstrap's agents whose "is_active" is true, in its order.
std::vector<Json> offeredSessionAgents(const Json& bootstrap);
// "Sales — Tư vấn & chốt đơn · 2 kho tri thức · mọi công cụ"
std::string sessionAgentLine(const Json& agent);
// Only the non-empty ones of agent_id, provider_id and the trimmed title.
std::map<std::string, std::string> newSessionParams(const std::string& agentId, const std::string& providerId,
                                                    const std::string& title);

}  // namespace qv::ai
