/*
 * Renames and deletes assistant sessions through one shared call. sessionCall sends the action
 * and, once the server agrees and the account is still live, runs the action's own settle step,
 * raises the assistant counter and then reports to done. A failure changes nothing locally and
 * passes its text on.
 */
#include "app/ai/platform/shared/ai_shared_session_actions.h"

#include <utility>

#include "app/ai/platform/shared/ai_shared_account_call.h"
#include "app/ai/platform/shared/ai_shared_holders.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/server/server_api_errors.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

namespace {

// Sends action; once agreed, settle runs on the live scope and the assistant counter goes up.
void sessionCall(Scope& scope, const std::string& action, Json params, std::function<void(Scope&)> settle,
                 SessionActionDone done) {
  LiveAccount account(scope);
  callAssistFor(scope, action, std::move(params),
                [account, settle = std::move(settle), done = std::move(done)](server::Outcome outcome) {
                  if (!outcome.ok()) {
                    if (done) done(server::errorText(*outcome.failure));
                    return;
                  }
                  // With the account closed there is no state left to update, yet done still
                  // learns that the server agreed.
                  if (account.live()) {
                    // Settling comes before the counter, so whatever reloads on the new count
                    // already finds the selection cleared.
                    if (settle) settle(*account.scope);
                    bumpAiAssistRefresh(*account.scope);
                  }
                  if (done) done(std::nullopt);
                });
}

}  // namespace

void renameAssistantSession(Scope& scope, const Json& sessionId, const std::string& title, SessionActionDone done) {
  // The empty settle step is skipped: a new title leaves the selected session as it is.
  sessionCall(scope, "session_rename", {{"session_id", sessionId}, {"title", title}}, {}, std::move(done));
}

void deleteAssistantSession(Scope& scope, const Json& sessionId, SessionActionDone done) {
  // Copied as text because the callback outlasts the sessionId reference and the selection is
  // compared as text.
  const std::string id = jsonTextForm(sessionId);
  sessionCall(
      scope, "session_delete", {{"session_id", sessionId}},
      [id](Scope& live) {
        // Compared when the answer arrives, not when the request is sent: if "7" is being deleted
        // and the user has meanwhile opened "12", "12" stays selected.
        if (live.read(selectedAssistantSessionProvider) == id) live.set(selectedAssistantSessionProvider, std::nullopt);
      },
      std::move(done));
}

}  // namespace qv::ai
