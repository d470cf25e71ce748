// Slot of the connection page: the staff machines that lend their command-line AI of one app.
#pragma once

#include "app/ai/platform/store/ai_store_catalog.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
}

namespace qv::ai {

Gtk::Widget* buildCompanyMachinesPanel(const CatalogApp& app, const Json& bootstrap);

}  // namespace qv::ai
