/*
 * Maps role keys to display labels through one table shared by all callers.
 */
#include "app/ai/platform/pieces/pieces_agent_roles.h"

#include "app/core/core_translate.h"

namespace qv::ai {

const std::map<std::string, std::string>& AgentRoleTemplates::table() {
  using core::translateText;
  // A function-local static puts the translation off until the first call instead of program
  // start; later calls return the same map.
  static const std::map<std::string, std::string> labels{
      {"sales", translateText("Sales — Tư vấn & chốt đơn")},
      {"aftersale", translateText("After-sale — Chăm sóc sau bán")},
      {"nurture", translateText("Nurture — Nuôi lead")},
      {"support", translateText("Support — Hỗ trợ kỹ thuật")},
      {"general", translateText("General — Đa năng")},
      {"content_writer", translateText("Content Writer — Viết nội dung")},
  };
  return labels;
}

// Looks up with find, so an unknown key adds nothing to the table and comes back as its own label.
std::string AgentRoleTemplates::label(const std::string& role) {
  const auto it = table().find(role);
  return it == table().end() ? role : it->second;
}

}  // namespace qv::ai
