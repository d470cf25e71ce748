// The storage page: the media in use, synchronisation and the activity log, the automatic
// downloads, the cap and automatic deletion, the media folder, and the use by conversation and
// the largest files. It keeps no state: every figure follows a watched query or setting, and
// every change is a settings write followed by a one-way worker request.
#pragma once

#include <string>

#include "app/store/store_daos.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::settings {

// "{parts}. Tự gửi khi có mạng." or the calm line, from the outbox and intent counts.
std::string pendingWorkText(const store::OutboxCounts& outbox, store::Count intents);
bool pendingWorkWaiting(const store::OutboxCounts& outbox, store::Count intents);

class StoragePage : public View {
 public:
  static constexpr int kColumnWidth = 780;
  // embedded: inside the settings window (no header, background or outer margin of its own).
  explicit StoragePage(bool embedded = false);
  bool embedded() const { return embedded_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildContent();
  Gtk::Widget* syncSection();
  Gtk::Widget* autoDownloadSection();
  Gtk::Widget* limitsSection();
  Gtk::Widget* folderRow();
  void toggleAutoDownload(const std::string& key, bool on);
  void changeFolder();

  bool embedded_;
};

}  // namespace qv::settings
