// Stand-in until the screen lands: a notice naming it.
#include "app/ai/platform/agents/ai_agents_section.h"

#include "app/ai/platform/agents/ai_notice_panel.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ai {

Gtk::Widget* buildAiAgentsSection() {
  return buildAiNoticePanel(ui::glyph::aiAgent, "AI Agent",
                            ui::translateText("Màn hình này sẽ có trong bản sau."));
}

}  // namespace qv::ai
