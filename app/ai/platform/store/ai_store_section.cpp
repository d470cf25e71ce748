/*
 * Switches the hub's section by writing one state holder; the widget form finds its scope first
 * and does nothing when there is none.
 */
#include "app/ai/platform/store/ai_store_section.h"

#include "engine/toolkit/toolkit_view.h"

namespace qv::ai {

void selectAiHubSection(Scope& scope, const std::string& id) { scope.set(aiHubSectionProvider, id); }

void selectAiHubSection(Gtk::Widget& widget, const std::string& id) {
  if (Scope* scope = scopeAround(widget)) selectAiHubSection(*scope, id);
}

std::vector<HolderOverride> aiHubAccountLocals() { return {keepLocal(aiHubSectionProvider)}; }

}  // namespace qv::ai
