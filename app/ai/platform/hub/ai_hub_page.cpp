#include "app/ai/platform/hub/ai_hub_page.h"

#include <gtkmm/box.h>

#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ai {

AiHubPage::AiHubPage() {
  set_name("ai-hub-page");
  set_hexpand(true);
  set_vexpand(true);
  setAccessible(*this, ui::translateText("AI & Ứng dụng"), AccessibleRole::panel);
}

Gtk::Widget* AiHubPage::build() { return Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0); }

Gtk::Widget* buildAiHubPage() { return Gtk::make_managed<AiHubPage>(); }

}  // namespace qv::ai
