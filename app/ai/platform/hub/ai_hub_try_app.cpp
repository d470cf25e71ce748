/*
 * Opens the place where a connected app can be tried: mail apps go to their documents account,
 * others to the "write" section, whose AI choice is set before the section changes. Without a
 * scope nothing happens.
 */
#include "app/ai/platform/hub/ai_hub_connection_page.h"
#include "app/ai/platform/shared/ai_shared_holders.h"
#include "app/ai/platform/store/ai_store_section.h"
#include "app/documents/mail/mail_connect.h"

namespace qv::ai {

void tryConnectedApp(Gtk::Widget& from, const CatalogApp& app, const Json& bootstrap,
                     const std::optional<CliCheck>& check) {
  Scope* scope = scopeAround(from);
  if (!scope) return;
  if (app.kind == "mail") {
    documents::openConnectedAccount(*scope, app.id == "gdrive" ? "drive" : "gmail", bootstrap, std::nullopt);
    return;
  }
  scope->set(writerAiChoiceProvider, tryChoiceFor(app, check, vendorServerProviders(app, bootstrap)));
  selectAiHubSection(*scope, "write");
}

}  // namespace qv::ai
