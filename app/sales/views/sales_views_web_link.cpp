#include "app/sales/views/sales_views_web_link.h"

#include "app/core/core_desktop_open.h"
#include "app/sales/state/sales_api.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::sales {

void openSalesWebLink(Gtk::Widget& from, Scope& scope, const std::string& path) {
  auto failed = whileAlive(from, [&from](const std::string& text) { ui::showSnack(from, text); });
  callSalesApi(scope, "web_link", Json{{"path", path}}, [failed](server::Outcome outcome) mutable {
    if (!outcome.ok()) {
      failed(server::errorText(*outcome.failure));
      return;
    }
    const std::string url = salesWebLinkUrl(outcome.value);
    if (url.empty()) return;
    // Whatever else the server sends never reaches the system's opener.
    if (!core::isWebAddress(url)) {
      failed(ui::translateText("Không mở được liên kết"));
      return;
    }
    core::openExternally(url, [failed](const std::string& error) mutable {
      if (!error.empty()) failed(ui::translateText("Không mở được liên kết"));
    });
  });
}

}  // namespace qv::sales
