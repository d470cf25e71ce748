// The controls around the manual full sync: the list header's sync button (a spinner while a
// sync runs), the strip under the header with the run's progress or its failure, and the status
// line of the local data page. Each opens the sync dialog where it offers to.
#pragma once

#include "app/chat/sync/chat_link_sync_progress.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class Revealer;
}

namespace qv::chat {

// Whether a manual full sync runs now; the sync button follows this alone, not every report.
extern const Holder<bool> syncRunningProvider;

class MessageSyncButton : public View {
 protected:
  Gtk::Widget* build() override;
};

// Opens and closes over 200 ms; a click on it opens the sync dialog.
class MessageSyncProgressStrip : public View {
 public:
  // Whether the strip is open (or opening).
  bool open() const;

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Revealer* revealer_ = nullptr;
};

// The running sync's sentence, else the note on the realtime connection and the last manual sync.
std::string messageSyncStatusText(const std::optional<SyncProgress>& progress, std::optional<std::int64_t> lastFullSync,
                                  std::int64_t nowMs);

class MessageSyncStatusLine : public View {
 protected:
  Gtk::Widget* build() override;
};

}  // namespace qv::chat
