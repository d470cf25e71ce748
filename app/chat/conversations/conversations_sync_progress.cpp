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

}  // namespace qv::chat
