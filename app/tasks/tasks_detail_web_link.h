// Opening a task or a project on the company's web site: the server makes the link, the
// desktop's browser opens it, and only a web address (http or https) ever gets that far.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_scope.h"

namespace qv::tasks {

// done gets none once the link went to the browser, else the text to show. Never refreshes.
void openTaskWebLink(Scope& scope, const std::optional<std::string>& taskId, const std::optional<std::string>& projectId,
                     std::function<void(std::optional<std::string> message)> done);
// The same for a web path of the company's site ("web_link" {path}).
void openTaskWebPath(Scope& scope, const std::string& path, std::function<void(std::optional<std::string> message)> done);

}  // namespace qv::tasks
