// Renaming and deleting an assistant session, without widgets: each raises the assistant counter
// once the server agreed; deleting the open session clears the selection.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

using SessionActionDone = std::function<void(std::optional<std::string> failure)>;

// "session_rename" {"session_id", "title"}.
void renameAssistantSession(Scope& scope, const Json& sessionId, const std::string& title, SessionActionDone done);
// "session_delete" {"session_id"}.
void deleteAssistantSession(Scope& scope, const Json& sessionId, SessionActionDone done);

}  // namespace qv::ai
