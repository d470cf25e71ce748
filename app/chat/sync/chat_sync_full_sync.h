// The manual full sync: walks the whole conversation list on the controller's serial chain,
// removes conversations the server no longer lists, then re-reads the newest messages of the most
// recent conversations (or of all) in full mode with four readers at once. One run at a time;
// progress is reported at every step and the run can be cancelled.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/chat/sync/chat_link_sync_progress.h"
#include "app/chat/sync/chat_sync_result.h"

namespace qv::chat {

class ChatSyncController;

class FullSync {
 public:
  static constexpr int kMaxListPages = 400;
  static constexpr int kRecentConversations = 100;
  static constexpr int kEveryConversation = 1 << 30;
  static constexpr int kReaders = 4;
  static constexpr int kMaxConsecutiveErrors = 8;

  explicit FullSync(ChatSyncController& controller) : controller_(controller) {}
  ~FullSync();
  FullSync(const FullSync&) = delete;
  FullSync& operator=(const FullSync&) = delete;

  // done gets the final progress (also reported); a run that is already going starts nothing
  // and done gets none.
  void run(bool all, std::function<void(const SyncProgress&)> progress, SyncCallback<SyncProgress> done);
  void cancel() { cancelled_ = true; }
  bool running() const { return run_ != nullptr; }

 private:
  struct Run;
  void listPage(std::shared_ptr<Run> run, int page, SyncCallback<bool> listed);
  void afterListing(std::shared_ptr<Run> run);
  void startReaders(std::shared_ptr<Run> run);
  void readNext(std::shared_ptr<Run> run);
  void readerStopped(std::shared_ptr<Run> run);
  void finish(std::shared_ptr<Run> run, SyncProgress progress);
  void failRun(std::shared_ptr<Run> run, const server::Failure& failure);

  ChatSyncController& controller_;
  std::shared_ptr<Run> run_;
  bool cancelled_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::chat
