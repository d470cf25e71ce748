// Slot of the connection page: the company's server keys of one app.
#pragma once

#include <vector>

#include "app/ai/platform/store/ai_store_catalog.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
}

namespace qv::ai {

// keys: vendorServerProviders(app, bootstrap), active or not, in server order.
Gtk::Widget* buildServerProviderPanel(const CatalogApp& app, const Json& bootstrap, const std::vector<Json>& keys);

}  // namespace qv::ai
