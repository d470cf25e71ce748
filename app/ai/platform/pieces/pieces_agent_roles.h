// The agents' roles: role key to display label, one table for every screen that names a role.
#pragma once

#include <map>
#include <string>

namespace qv::ai {

class AgentRoleTemplates {
 public:
  // Translated once, on first use, so the labels keep the language of that moment.
  static const std::map<std::string, std::string>& table();
  // The label of role; a key the table does not know as it is.
  static std::string label(const std::string& role);
};

}  // namespace qv::ai
