// One agent's card in the agents section, and the small label chips on it.
#pragma once

#include <functional>
#include <string>

#include "app/ai/platform/agents/agents_rules.h"
#include "app/ai/platform/connections/ai_view_pieces.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

// A rounded panel with the glyph and the text, both muted; only as wide as they need.
class AgentInfoChip : public ui::PaintedBox {
 public:
  AgentInfoChip(const std::string& text, char32_t glyph);
};
char32_t agentChipGlyph(AgentChip::Kind kind);

struct AgentCardActions {
  std::function<void()> onEdit;
  std::function<void(bool on)> onToggle;
  std::function<void()> onDelete;
};

// The agent's tile, name and role, its switch and menu (only with the right to manage agents),
// the persona excerpt, the chips and "Sửa cấu hình".
class AgentCard : public AiCard {
 public:
  AgentCard(const Json& agent, bool canManage, AgentCardActions actions);
};

}  // namespace qv::ai
