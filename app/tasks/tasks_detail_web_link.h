// Opening a task or a project on the company's web site: the server makes the link, the
// desktop's browser opens it, and only a web address (http or https) ever gets that far.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

// done gets none once the link went to the browser, else the text to show. Never refreshes.
void openTaskWebLink(Scope& scope, const std::optional<std::string>& taskId, const std::optional<std::string>& projectId,
                     std::function<void(std::optional<std::string> message)> done);
// The same with the "web_link" parameters given ("task_id", "project_id" or "path").
void openTaskWebLinkFor(Scope& scope, Json params, std::function<void(std::optional<std::string> message)> done);

}  // namespace qv::tasks
