// Stand-in until the screen lands: a notice naming it.
#include "app/ai/platform/connections/ai_connections_server_panel.h"

#include "app/ai/platform/agents/ai_notice_panel.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ai {

Gtk::Widget* buildServerProviderPanel(const CatalogApp&, const Json&, const std::vector<Json>&) {
  return buildAiNoticePanel(ui::glyph::server, ui::translateText("API key trên máy chủ"),
                            ui::translateText("Màn hình này sẽ có trong bản sau."));
}

}  // namespace qv::ai
