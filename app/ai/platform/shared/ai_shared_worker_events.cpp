#include "app/ai/platform/shared/ai_shared_worker_events.h"

#include <exception>
#include <utility>

#include "app/server/server_worker_handle.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"

namespace qv::ai {

Subscription subscribeToWorkerEvents(Scope& scope, std::function<void(const server::WorkerEvent&)> handler) {
  session::AccountSession* session = nullptr;
  try {
    session = scope.read(session::sessionProvider);
  } catch (const std::exception&) {
    return {};
  }
  if (!session || session->closed()) return {};
  const int id = session->worker().listenEvents(std::move(handler));
  // The worker is valid until the session starts closing; a chat dropped later has nothing to undo.
  return Subscription([session, id] {
    if (!session->closed()) session->worker().unlistenEvents(id);
  });
}

}  // namespace qv::ai
