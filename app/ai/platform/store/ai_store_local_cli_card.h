// Slot of the connection page: this machine's command-line AI card for an app with an engine.
#pragma once

#include <optional>

#include "app/ai/platform/store/ai_store_catalog.h"
#include "app/ai/platform/worker/ai_worker_cli_check.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
}

namespace qv::ai {

// check: the engine's last check, none while it loads or when it failed without an earlier one;
// bootstrap: the AI bootstrap map.
Gtk::Widget* buildLocalCliCard(const CatalogApp& app, const std::optional<CliCheck>& check, const Json& bootstrap);

}  // namespace qv::ai
