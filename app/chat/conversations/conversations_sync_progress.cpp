#include "app/chat/conversations/conversations_sync_progress.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/progressbar.h>

#include "app/server/server_worker_handle.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::chat {

using ui::translateText;

SyncProgressNotifier::SyncProgressNotifier(server::WorkerHandle& worker) : worker_(&worker) {
  listener_ = worker.listenEvents([this](const server::WorkerEvent& event) {
    if (event.kind == server::WorkerEventKind::syncProgress) state_.set(SyncProgress::fromJson(event.data));
  });
}

SyncProgressNotifier::~SyncProgressNotifier() { worker_->unlistenEvents(listener_); }

void SyncProgressNotifier::start(bool all) {
  if (isRunning()) return;
  state_.set(SyncProgress{});
  worker_->notify(server::makeRequest(server::request_kind::kFullSync, {{"all", all}}));
}

void SyncProgressNotifier::cancel() { worker_->notify(server::makeRequest(server::request_kind::kCancelFullSync)); }

void SyncProgressNotifier::clearIfIdle() {
  if (!isRunning()) state_.set(std::nullopt);
}

const Holder<std::shared_ptr<SyncProgressNotifier>> syncProgressProvider{
    "syncProgressProvider", [](Ref& ref) {
      server::WorkerHandle* worker = ref.watch(session::workerProvider);
      return std::make_shared<SyncProgressNotifier>(*worker);
    }};

Gtk::Widget* syncProgressBar(const SyncProgress& progress) {
  auto* bar = Gtk::make_managed<Gtk::ProgressBar>();
  if (std::optional<double> fraction = progress.fraction()) {
    bar->set_fraction(*fraction);
  } else {
    bar->pulse();  // no total yet
  }
  return bar;
}

Gtk::Widget* MessageSyncProgressStrip::build() {
  std::shared_ptr<SyncProgressNotifier> notifier = scope().read(syncProgressProvider);
  const std::optional<SyncProgress> progress = watch(notifier->state());
  const bool failed = progress && progress->stage == SyncStage::failed;
  if (!progress || (!progress->running() && !failed)) return nullptr;
  auto* strip = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  strip->set_margin_start(14);
  strip->set_margin_end(8);
  strip->set_margin_bottom(6);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto* text = ui::makeText(progress->statusText(), 12, 400, failed ? "qv-fg-danger" : "qv-fg-muted", true);
  text->set_xalign(0);
  line->pack_start(*text, true, true);
  if (failed) {
    auto* close = ui::makeIconButton(ui::glyph::close, 14, translateText("Đóng"));
    close->set_relief(Gtk::RELIEF_NONE);
    close->signal_clicked().connect([notifier] { notifier->clearIfIdle(); });
    line->pack_end(*close, false, false);
  }
  strip->pack_start(*line, false, false);
  if (progress->running()) {
    strip->pack_start(*syncProgressBar(*progress), false, false);
  }
  setAccessible(*strip, progress->statusText(), AccessibleRole::progressBar);
  return strip;
}

}  // namespace qv::chat
