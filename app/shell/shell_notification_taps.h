// Clicks on desktop notifications: the shell's routing of a clicked notice's payload (from the
// desktop notifier's tap stream, app/settings) to a section.
#pragma once

#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::shell {

// Routes one payload: "kind" "chat" shows chats and opens the conversation "id" (as text); "call"
// shows the call centre; anything else (a missing kind too) shows the notifications. The info
// panel and the chat pane flags stay as they are.
void openSectionFromNotification(Scope& scope, const Json& payload);

}  // namespace qv::shell
