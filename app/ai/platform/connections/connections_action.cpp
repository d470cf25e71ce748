#include "app/ai/platform/connections/connections_action.h"

#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/ai/platform/store/store_job_types.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::ai {

void runConnectionAction(Gtk::Widget& panel, Scope& scope, const ConnectionAction& action,
                         std::function<void(std::optional<std::string> failure)> done) {
  const auto client = scope.read(session::apiClientProvider);
  if (!client) {
    done(std::nullopt);
    return;
  }
  Json params{{"provider_id", action.id}};
  if (action.extra.is_object()) {
    for (const auto& [key, value] : action.extra.items()) params[key] = value;
  }
  // A test calls the AI: it may take up to the slow time-out.
  if (action.action == "test") params["_slow"] = true;
  Scope* scopePtr = &scope;
  server::callAiApi(*client, action.action, params,
                    whileAlive(panel, [&panel, scopePtr, action, done](server::Outcome outcome) {
                      if (!outcome.ok()) {
                        done(server::errorText(*outcome.failure));
                        return;
                      }
                      const Json& answer = outcome.value;
                      if (answer.is_object() && answer.contains("test") && answer["test"].is_object()) {
                        const Json& test = answer["test"];
                        if (fieldFlag(test, "ok")) {
                          ui::showFloatingNotice(panel, action.testOkPrefix + fieldText(test, "latency_ms") + " ms");
                        } else {
                          ui::showFloatingNotice(panel, fieldText(test, "error"), true);
                        }
                      } else {
                        ui::showFloatingNotice(panel, action.successText);
                      }
                      bumpAiRefresh(*scopePtr);
                      done(std::nullopt);
                    }));
}

}  // namespace qv::ai
