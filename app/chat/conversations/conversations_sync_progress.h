// The manual full sync as the interface follows it: the latest progress the worker reported (or
// none: no sync shown), starting and stopping it, and the thin bar of its fraction.
#pragma once

#include <memory>
#include <optional>

#include "app/chat/sync/chat_link_sync_progress.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_notifier.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::server {
class WorkerHandle;
}

namespace qv::chat {

class SyncProgressNotifier {
 public:
  explicit SyncProgressNotifier(server::WorkerHandle& worker);
  ~SyncProgressNotifier();
  SyncProgressNotifier(const SyncProgressNotifier&) = delete;
  SyncProgressNotifier& operator=(const SyncProgressNotifier&) = delete;

  ValueNotifier<std::optional<SyncProgress>>& state() { return state_; }
  bool isRunning() const { return state_.value() && state_.value()->running(); }
  // Nothing while a sync runs; else shows the starting value and asks the worker, one way.
  void start(bool all);
  void cancel();
  void clearIfIdle();

 private:
  server::WorkerHandle* worker_;
  int listener_;
  ValueNotifier<std::optional<SyncProgress>> state_{std::nullopt};
};

// One per account scope, following the session's worker.
extern const Holder<std::shared_ptr<SyncProgressNotifier>> syncProgressProvider;

// A thin bar of the run's fraction, indeterminate without one.
Gtk::Widget* syncProgressBar(const SyncProgress& progress);

}  // namespace qv::chat
