// ChatSyncController: keeps the account's chat database in step with the server, on the sync
// worker's thread, without locks. It runs the first load, catches up after every reconnection and
// when the window comes back, applies the socket's chat events in 50 ms batches, reads message
// pages of one conversation, runs the manual full sync and the conversation operations. Writers
// that must not interleave run one after another on its serial chain.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/chat/sync/chat_link_sync_progress.h"
#include "app/chat/sync/chat_sync_api.h"
#include "app/chat/sync/chat_sync_full_sync.h"
#include "app/chat/sync/chat_sync_operations.h"
#include "app/chat/sync/chat_sync_result.h"
#include "app/chat/sync/chat_sync_serial_chain.h"
#include "app/chat/sync/chat_sync_server_page.h"
#include "app/chat/sync/chat_sync_avatar_cache.h"
#include "app/chat/sync/chat_sync_media_downloader.h"
#include "app/chat/sync/chat_sync_store.h"
#include "app/core/core_log_file.h"
#include "app/server/server_realtime_socket.h"
#include "app/store/store_database.h"
#include "platform/clock/platform_clock.h"

namespace qv::chat {


// Where failures of work nobody waits for go: the worker's error reporter.
using SyncErrorReporter = std::function<void(const server::Failure& failure, const std::string& stack)>;

class ChatSyncController {
 public:
  // The tag of chat sync's lines in the worker's log.
  static constexpr const char* kLogTag = "sync";
  // Pages of the conversation list and their limit per walk.
  static constexpr int kConversationPageSize = 50;
  static constexpr int kMaxConversationPages = 40;
  // The first load reads the messages of this many of the newest conversations.
  static constexpr int kFirstLoadConversations = 30;
  // A catch-up reads at most this many conversations that have no stored server message yet.
  static constexpr int kNewConversationBudget = 30;
  static constexpr std::int64_t kEventBatchMs = 50;
  static constexpr std::int64_t kAvatarBatchMs = 400;
  static constexpr std::int64_t kRescueDelayMs = 30'000;
  static constexpr std::int64_t kWindowReopenCatchUpMs = 120'000;
  static constexpr std::int64_t kRecentlyOfflineMs = 20'000;

  struct Parts {
    store::ChatDatabase& database;
    server::ChatApi& api;
    RealtimeSocket& socket;
    std::string userId;
    std::string baseUrl;
    MediaDownloader& media;
    AvatarCache& avatars;
    SyncErrorReporter onError;
    core::LogFile& log;
  };

  explicit ChatSyncController(Parts parts);
  ~ChatSyncController();
  ChatSyncController(const ChatSyncController&) = delete;
  ChatSyncController& operator=(const ChatSyncController&) = delete;

  // Once per worker run; failures go to onError.
  void start();
  void dispose();
  bool disposed() const { return disposed_; }

  // Queues a task on the serial chain; done gets the task's own result.
  template <class T>
  void runSerial(std::function<void(SyncCallback<T>)> task, SyncCallback<T> done) {
    chain_.run([task = std::move(task), done = std::move(done)](std::function<void()> next) {
      task([done, next](SyncResult<T> result) {
        if (done) done(std::move(result));
        next();
      });
    });
  }

  // One catch-up on the serial chain.
  void catchUp(SyncCallback<bool> done);
  void onWindowReopened(SyncCallback<bool> done);
  void fetchMissingConversation(const std::string& conversationId);
  void scheduleAvatarRefresh(const std::set<std::string>& userIds, const std::set<std::string>& conversationIds = {});
  void reportError(const server::Failure& failure, const std::string& stack = {});
  bool isRecentlyOffline() const;
  template <class T>
  void noteDeltaSupport(const ServerPage<T>& page) {
    noteDeltaSupport(page.deltaSupported);
  }
  void noteDeltaSupport(bool supported);
  std::optional<bool> deltaSupported() const { return deltaSupported_; }
  bool connected() const { return connected_; }

  // Message pages of one conversation; the count of messages received.
  void catchUpConversation(const std::string& conversationId, bool full, SyncCallback<std::int64_t> done);
  void loadOlder(const std::string& conversationId, std::int64_t beforeSeq, SyncCallback<std::int64_t> done);
  void catchUpIfNeeded(const std::string& conversationId);
  void storeMessagePage(std::vector<store::IncomingMessage> messages, SyncCallback<bool> done);
  // The server's copy of a message the outbox sent, over its local row, on the serial chain.
  void storeSentMessage(store::IncomingMessage message, SyncCallback<bool> done);
  // One page of the conversation list with the "conversations" cursor, in one transaction.
  void storeConversationPage(std::vector<store::IncomingConversation> conversations, SyncCallback<bool> done);
  // Conversations stored in one transaction on the serial chain, without touching the cursor.
  void storeConversationsSerially(std::vector<store::IncomingConversation> conversations, SyncCallback<bool> done);

  void fullSync(bool all, std::function<void(const SyncProgress&)> progress, SyncCallback<SyncProgress> done);
  void cancelFullSync();
  void refreshCatalogs(SyncCallback<bool> done);
  ChatOperations& operations() { return operations_; }
  void markCaughtUp(const std::vector<std::string>& conversationIds);
  // The avatar sweep, started without waiting; its failure is reported.
  void sweepAvatars();

  ChatSyncApi& syncApi() { return syncApi_; }
  store::ChatDatabase& database() { return parts_.database; }
  core::LogFile& log() { return parts_.log; }

  // Runs work on the database worker (in one transaction when atomic); a database error becomes a
  // StateFailure. done is dropped once the controller is gone.
  template <class T>
  void onDatabase(std::function<T(db::DbConnection&)> work, SyncCallback<T> done, bool atomic = false);
  // Runs a store step in one transaction and gives back what it leaves to schedule.
  void writeInTransaction(std::function<void(WriteContext&)> step, SyncCallback<StoreEffects> done);

 private:
  void runFirstLoadOrCatchUp(bool firstLoadOnly, SyncCallback<bool> done);
  void firstLoad(SyncCallback<bool> done);
  void firstLoadPage(int page, SyncCallback<bool> done);
  void firstLoadMessages(SyncCallback<bool> done);
  void onConnection(bool connected);
  void bufferEvent(const RealtimeEvent& event);
  void flushEvents();
  void applyEventBatch(std::vector<RealtimeEvent> events, SyncCallback<bool> done);
  void recoverLostBatch(const std::vector<RealtimeEvent>& events);
  void afterEffects(const StoreEffects& effects, store::MediaVariant thumbVariant, DownloadPriority thumbPriority);
  void refreshScheduledAvatars();
  void runDataFixes(SyncCallback<bool> done);
  void catchUpConversations(std::vector<std::string> ids, std::size_t index, int budget, std::int64_t received,
                            SyncCallback<std::int64_t> done);
  SyncCallback<bool> reportFailures();

  struct CatchUpWalk;
  void catchUpPage(std::shared_ptr<CatchUpWalk> walk, SyncCallback<bool> done);
  void finishCatchUp(std::shared_ptr<CatchUpWalk> walk, SyncCallback<bool> done);

  struct PageWalk;
  void syncMessagePages(const std::string& conversationId, bool hasLocal, bool full,
                        std::optional<ServerPage<store::IncomingMessage>> firstPage, SyncCallback<std::int64_t> done);
  void messagePageStep(std::shared_ptr<PageWalk> walk, SyncCallback<std::int64_t> done);
  void onMessagePage(std::shared_ptr<PageWalk> walk, ServerPage<store::IncomingMessage> page,
                     SyncCallback<std::int64_t> done);
  void deltaWalk(const std::string& conversationId, ServerPage<store::IncomingMessage> page, std::int64_t sum,
                 int pagesLeft, SyncCallback<std::int64_t> done);
  void loadOlderByPage(const std::string& conversationId, std::int64_t beforeSeq, std::int64_t stored, int attempt,
                       SyncCallback<std::int64_t> done);

  Parts parts_;
  ChatSyncApi syncApi_;
  SerialChain chain_;
  FullSync fullSync_{*this};
  ChatOperations operations_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  std::int64_t lastNetworkErrorAt_ = 0;
  std::vector<RealtimeEvent> eventBuffer_;
  TimerId eventFlushTimer_ = 0;
  std::set<std::string> fetchingConversations_;
  bool hasConnected_ = false;
  bool firstLoadDone_ = false;
  bool firstLoadRunning_ = false;
  std::set<std::string> pendingAvatarConversations_;
  std::set<std::string> pendingAvatarUsers_;
  TimerId avatarRefreshTimer_ = 0;
  TimerId rescueTimer_ = 0;
  std::set<std::string> caughtUpSinceConnect_;
  std::set<std::string> catchingUp_;  // opened conversations whose catch-up runs
  bool connected_ = false;
  std::int64_t lastCatchUpAt_ = 0;
  std::optional<bool> deltaSupported_;
  std::vector<store::IncomingAttachment> autoDownloadCandidates_;
  bool disposed_ = false;
};

template <class T>
void ChatSyncController::onDatabase(std::function<T(db::DbConnection&)> work, SyncCallback<T> done, bool atomic) {
  std::weak_ptr<bool> alive = alive_;
  parts_.database.client().run<T>(
      std::move(work),
      [alive, done = std::move(done)](db::DbOutcome<T> outcome) {
        if (!alive.lock() || !done) return;
        if (!outcome.ok()) {
          done(SyncResult<T>::failed(databaseFailure(outcome.error())));
          return;
        }
        done(SyncResult<T>::of(outcome.take()));
      },
      {}, atomic);
}

}  // namespace qv::chat
