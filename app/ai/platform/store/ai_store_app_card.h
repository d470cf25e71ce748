// One app of the store grid: logo, name, vendor and group, the tagline, and its status with a
// detail; 172 px high, a brand-coloured edge under the pointer. A tap opens the app's page.
#pragma once

#include "app/ai/platform/store/ai_store_catalog.h"

namespace Gtk {
class Widget;
}

namespace qv::ai {

inline constexpr int kStoreAppCardHeight = 172;

Gtk::Widget* buildStoreAppCard(const CatalogApp& app, const AppConnectionStatus& status);

}  // namespace qv::ai
