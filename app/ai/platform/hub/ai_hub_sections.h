// The hub's sections: the side panel's rows in order, each with its glyph, its row label and the
// header's title and subtitle; the tab strip's four tabs; and how a section text is read.
#pragma once

#include <string>
#include <vector>

#include "app/ai/platform/store/ai_store_catalog.h"

namespace qv::ai {

inline constexpr int kAiHubSidePanelWidthPx = 248;

struct HubSection {
  std::string id;
  char32_t glyph = 0;
  const char* rowLabel = "";  // Vietnamese source; "AI Agent" is shown as written
  const char* title = "";     // the header's title
  std::string label() const;
  std::string heading() const;
};

// "store", "connected", "chat", "write", "agents", "review", "reports", "activity", "browser".
const std::vector<HubSection>& hubSections();
// The section of an id; any other text reads as "store".
const HubSection& hubSectionOf(const std::string& id);
// The tab strip below 900 px: "store", "connected", "write", "activity" with their tab labels.
struct HubTab {
  std::string id;
  char32_t glyph = 0;
  const char* label = "";
};
const std::vector<HubTab>& hubTabs();
// Whether the tab is the selected one: its own section, and "store" on any connection page.
bool hubTabSelected(const std::string& tabId, const std::string& section);
// The header's subtitle of a section.
std::string hubSubtitle(const std::string& section);

// A connection page's section ("app:" + id) gives the catalogue app, the first one for an unknown
// id; any other section gives none.
const CatalogApp* connectionPageApp(const std::string& section);

}  // namespace qv::ai
