// The labels of the AI agents' roles.
#pragma once

#include <map>
#include <string>

namespace qv::ai {

// Role key -> label, translated when first asked for.
const std::map<std::string, std::string>& agentRoleLabels();

}  // namespace qv::ai
