// The body of the "sync-worker" thread: builds the worker's state (database connection, session
// keeper, API client, realtime socket, media client, log, gate, supervisor, chat-sync parts),
// answers the handshake and serves the command port until a ShutdownRequest has run the stop
// sequence. Serial requests are served one after another; API calls, transfers and background
// jobs run beside the loop, which goes on reading.
//
// Fields of the requests without a builder: "conversationId" (text), "name", "userId",
// "userIds", "participantIds", "before", "tags" (list), "all" (bool), "path", "attachmentId",
// "variant".
#pragma once

#include "app/server/server_worker_protocol.h"
#include "platform/worker/platform_port.h"

namespace qv {
class WorkerThread;
}

namespace qv::server {

// Runs on self, the worker thread, and returns once the state is built and the command port
// listens; the state then lives on the worker's loop. After the stop sequence the loop idles,
// keeping the reply end open so the last reply still arrives, until the handle ends the thread;
// a thread ended earlier takes the state down with it.
void runSyncWorker(WorkerThread& self, const WorkerStart& start, PortEnd commands, PortEnd replies);

}  // namespace qv::server
