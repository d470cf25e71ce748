/*
 * Asks the server for a web link and hands it to the desktop, reporting the result through done.
 * openTaskWebLink only builds the parameters; openTaskWebLinkFor does the call, the check of the
 * address and the opening.
 */
#include "app/tasks/tasks_detail_web_link.h"

#include <utility>

#include "app/core/core_desktop_open.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_errors.h"
#include "app/tasks/tasks_state.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

void openTaskWebLink(Scope& scope, const std::optional<std::string>& taskId, const std::optional<std::string>& projectId,
                     std::function<void(std::optional<std::string> message)> done) {
  Json params = Json::object();
  // An id that was not given is left out of the parameters, not sent as null.
  if (taskId) params["task_id"] = *taskId;
  if (projectId) params["project_id"] = *projectId;
  openTaskWebLinkFor(scope, std::move(params), std::move(done));
}

void openTaskWebLinkFor(Scope& scope, Json params, std::function<void(std::optional<std::string> message)> done) {
  try {
    callTaskApi(scope, "web_link", std::move(params), [done](server::Outcome outcome) {
      if (!outcome.ok()) {
        done(server::errorText(*outcome.failure));
        return;
      }
      // Anything but an object with a "url" ends as a null here and is then refused like a bad
      // address.
      const std::string url = jsonTextForm(outcome.value.is_object() ? outcome.value.value("url", Json()) : Json());
      // A link the server made may still name a local file or a program: only the web opens.
      if (url.empty() || !core::isWebAddress(url)) {
        done(core::translateText("Không tạo được link"));
        return;
      }
      // done does not wait for the opener: its callback ignores the text it gets.
      core::openExternally(url, [](const std::string&) {});
      done(std::nullopt);
    });
  } catch (const std::exception& error) {
    // Catches what starting the call throws, so the caller gets a text here too.
    done(std::string(error.what()));
  }
}

}  // namespace qv::tasks
