// Stand-in until the screen lands: a notice naming it.
#include "app/ai/platform/hub/ai_hub_slots.h"

#include "app/ai/platform/agents/ai_notice_panel.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ai {

Gtk::Widget* buildAiReviewList() {
  return buildAiNoticePanel(ui::glyph::aiReview, ui::translateText("Duyệt câu trả lời AI"),
                            ui::translateText("Màn hình này sẽ có trong bản sau."));
}

}  // namespace qv::ai
