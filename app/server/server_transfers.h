// Uploads and downloads of the feature screens, run beside the command loop. Both pass the
// connection gate and reopen it on success; each sends its own reply.
#pragma once

#include <functional>
#include <string>

#include "app/core/core_account_paths.h"
#include "app/server/server_transfer_names.h"
#include "app/core/core_log_file.h"
#include "app/server/server_chat_api.h"
#include "app/server/server_connection_gate.h"
#include "app/server/server_media_client.h"
#include "app/server/server_worker_protocol.h"

namespace qv::server {

struct TransferContext {
  ConnectionGate& gate;
  ChatApi& api;
  MediaClient& media;
  core::LogFile& log;
  core::AccountPaths paths;
  std::string baseUrl;  // the base URL the worker started with
};

// Serves an UploadFilesRequest or a DownloadFileRequest; reply runs once with the WorkerReply
// when the envelope's id is at least 0, never for a one-way request.
void runTransferRequest(TransferContext& context, const WorkerEnvelope& envelope,
                        std::function<void(const WorkerReply&)> reply);

}  // namespace qv::server
