// The sync worker's watch over its connection to the server: follows the realtime socket's
// connected flag (tells the interface, logs the outage and the recovery, reopens the gate and
// restarts the queues, deferred downloads and the avatar sweep), reopens the gate on any
// successful API answer, and is the single handler of failures of work beside the command loop.
// Worker thread only; times come from qv::clock().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/core/core_log_file.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_connection_gate.h"
#include "app/server/server_worker_protocol.h"
#include "app/chat/sync/chat_sync_avatar_cache.h"
#include "app/chat/sync/chat_sync_intents.h"
#include "app/chat/sync/chat_sync_media_downloader.h"
#include "app/chat/sync/chat_sync_outbox.h"

namespace qv::server {

// Where failures of work beside the command loop go (the supervisor's reportWorkerError).
using WorkerErrorReporter = std::function<void(const Failure& failure, const std::string& stack)>;

// The text of a failure for the log and the interface. An HTTP error reads "<kind> <host/path> —
// <detail>": the request's host and path when it carries its URL, and as detail the first present
// of its cause's text, its message, "HTTP <status>" and the kind; anything else its display text.
std::string describeWorkerError(const Failure& failure);

class ConnectionSupervisor {
 public:
  // Since the last avatar sweep, a reconnection sweeps again only after this long.
  static constexpr std::int64_t kAvatarSweepIntervalMs = 300'000;

  struct Parts {
    ConnectionGate& gate;
    core::LogFile& log;
    chat::OutboxSender& outbox;
    chat::IntentQueue& intents;
    chat::MediaDownloader& downloader;
    chat::AvatarCache& avatars;
    std::function<bool()> socketConnected;
    std::function<void()> reconnectSocketIfIdle;
    std::function<void(const WorkerEvent&)> push;  // to the interface
  };

  explicit ConnectionSupervisor(Parts parts);
  ConnectionSupervisor(const ConnectionSupervisor&) = delete;
  ConnectionSupervisor& operator=(const ConnectionSupervisor&) = delete;

  // Every value of the socket's connection-change stream.
  void onConnectionChanged(bool connected);
  // Queues the downloads the network cut again, logging how many (reconnection, ResumeRequest).
  void resumeDeferredDownloads();
  // ChatApi's response hook: a successful answer reopens the gate and wakes an idle socket.
  void onApiResponded();
  // Logs the failure (network failures as a warning) and pushes WorkerErrorEvent.
  void reportWorkerError(const Failure& failure, const std::string& stack = {});
  // reportWorkerError for jobs that may outlive this object: does nothing once it is gone.
  WorkerErrorReporter reporter();

  std::int64_t disconnectedAt() const { return disconnectedAt_; }
  std::int64_t lastAvatarSweep() const { return lastAvatarSweep_; }

 private:
  // done for a job beside the loop: failures go to reportWorkerError.
  OutcomeCallback reportFailures();

  Parts parts_;
  std::int64_t disconnectedAt_ = 0;   // epoch ms of the latest loss; 0 until the first
  std::int64_t lastAvatarSweep_ = 0;  // epoch ms
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::server
