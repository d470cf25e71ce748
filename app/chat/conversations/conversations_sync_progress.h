// The manual full sync as the interface follows it: the latest progress the worker reported (or
// none: no sync shown), starting and stopping it, and the thin bar of its fraction.
#pragma once

#include <gtkmm/drawingarea.h>

#include <memory>
#include <optional>
#include <utility>

#include "app/chat/sync/chat_link_sync_progress.h"
#include "app/ui_kit/ui_kit_animation.h"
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

// A thin rounded bar of the run's fraction in the accent colour. Without a fraction a segment
// sweeps across it, on the clock's frames while the bar is on screen; the sweep's place follows
// the clock, so a bar made anew by a rebuild goes on where the old one was.
class SyncProgressBar : public Gtk::DrawingArea {
 public:
  static constexpr std::int64_t kSweepMs = 1800;
  SyncProgressBar(std::optional<double> fraction, int thickness);
  std::optional<double> fraction() const { return fraction_; }
  // Whether the sweep is running now.
  bool sweeping() const { return sweep_.running(); }
  // The filled part now, as parts of the width from the left edge (start, end).
  std::pair<double, double> filled() const;

 protected:
  void on_map() override;
  void on_unmap() override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  std::optional<double> fraction_;
  int thickness_;
  ui::Animation sweep_;
};

SyncProgressBar* syncProgressBar(const SyncProgress& progress, int thickness = 4);

}  // namespace qv::chat
