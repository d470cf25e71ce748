/*
 * Turns the worker's progress events into one observable value and paints a run's fraction as a
 * thin bar. Requests go to the worker one way, and what comes of them returns only as events that
 * replace the value. The bar takes its fraction once, at construction, so new progress needs a new
 * bar.
 */
#include "app/chat/conversations/conversations_sync_progress.h"

#include <algorithm>
#include <cmath>

#include "app/server/server_worker_handle.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/clock/platform_clock.h"

namespace qv::chat {

using ui::translateText;

SyncProgressNotifier::SyncProgressNotifier(server::WorkerHandle& worker) : worker_(&worker) {
  // The callback holds this, so the destructor has to unlisten before state_ goes away.
  listener_ = worker.listenEvents([this](const server::WorkerEvent& event) {
    if (event.kind == server::WorkerEventKind::syncProgress) state_.set(SyncProgress::fromJson(event.data));
  });
}

SyncProgressNotifier::~SyncProgressNotifier() { worker_->unlistenEvents(listener_); }

void SyncProgressNotifier::start(bool all) {
  if (isRunning()) return;
  // Set before the request goes out, so the starting value cannot overwrite progress reported for
  // the new run.
  state_.set(SyncProgress{});
  worker_->notify(server::makeRequest(server::request_kind::kFullSync, {{"all", all}}));
}

// Leaves state_ as it is; the view changes once the worker reports again.
void SyncProgressNotifier::cancel() { worker_->notify(server::makeRequest(server::request_kind::kCancelFullSync)); }

void SyncProgressNotifier::clearIfIdle() {
  if (!isRunning()) state_.set(std::nullopt);
}

const Holder<std::shared_ptr<SyncProgressNotifier>> syncProgressProvider{
    "syncProgressProvider", [](Ref& ref) {
      // The notifier keeps a bare pointer to this worker, so a change of worker has to make a new
      // notifier.
      server::WorkerHandle* worker = ref.watch(session::workerProvider);
      return std::make_shared<SyncProgressNotifier>(*worker);
    }};

namespace {
// The sweeping segment's share of the bar's width.
constexpr double kSegment = 0.4;
}  // namespace

SyncProgressBar::SyncProgressBar(std::optional<double> fraction, int thickness)
    : fraction_(fraction ? std::optional<double>(std::clamp(*fraction, 0.0, 1.0)) : std::nullopt),
      thickness_(thickness),
      sweep_(*this, [this] { queue_draw(); }) {
  set_size_request(-1, thickness);
  set_valign(Gtk::ALIGN_CENTER);
  setAccessibleRole(*this, AccessibleRole::progressBar);
}

std::pair<double, double> SyncProgressBar::filled() const {
  if (fraction_) return {0.0, *fraction_};
  const double period = static_cast<double>(kSweepMs) * 1000;
  // In microseconds: a clock at 4,500,000 is 900,000 into a period of 1,800,000, so the phase is
  // 0.5.
  const double phase = std::fmod(static_cast<double>(clock().monotonicMicros()), period) / period;
  // From just off the left edge to just off the right one.
  const double start = -kSegment + (1 + kSegment) * phase;
  // Phase 0.5 gives start 0.3 and the part 0.3 to 0.7; phase 0 gives an empty part, which on_draw
  // skips.
  return {std::max(0.0, start), std::min(1.0, start + kSegment)};
}

void SyncProgressBar::on_map() {
  Gtk::DrawingArea::on_map();
  // The animation only asks for redraws; filled() takes the place from the clock.
  if (!fraction_) sweep_.repeat(kSweepMs);
}

void SyncProgressBar::on_unmap() {
  sweep_.stop();
  Gtk::DrawingArea::on_unmap();
}

bool SyncProgressBar::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  const double w = get_allocated_width();
  const double h = std::min<double>(thickness_, get_allocated_height());
  const double y = (get_allocated_height() - h) / 2;
  const double radius = h / 2;
  ui::roundedRect(cr, 0, y, w, h, radius);
  ui::setSource(cr, palette.accent.withOpacity(palette.isDark ? 0.22 : 0.14));
  // The track's path is kept for the clip, so a very short fill stays inside the rounded ends.
  cr->fill_preserve();
  cr->clip();
  const auto [from, to] = filled();
  if (to > from) {
    ui::roundedRect(cr, from * w, y, (to - from) * w, h, radius);
    ui::setSource(cr, palette.accent);
    cr->fill();
  }
  return true;
}

SyncProgressBar* syncProgressBar(const SyncProgress& progress, int thickness) {
  return Gtk::make_managed<SyncProgressBar>(progress.fraction(), thickness);
}

}  // namespace qv::chat
