// Stand-in until the screen lands: a notice naming it.
#include "app/ai/platform/store/ai_store_local_cli_card.h"

#include "app/ai/platform/agents/ai_notice_panel.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ai {

Gtk::Widget* buildLocalCliCard(const CatalogApp&, const std::optional<CliCheck>&, const Json&) {
  return buildAiNoticePanel(ui::glyph::aiTerminal, ui::translateText("CLI trên máy này"),
                            ui::translateText("Màn hình này sẽ có trong bản sau."));
}

}  // namespace qv::ai
