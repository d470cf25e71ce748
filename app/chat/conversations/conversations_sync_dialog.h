// The manual sync dialog: the choice of the 100 most recent or all conversations with the time
// of the last full sync, then the progress of the run with stop, run in the background, sync
// again and done.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/chat/sync/chat_link_sync_progress.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

// The setting "sync.last_full" as a whole number, none while absent or not a number.
extern const Holder<std::optional<std::int64_t>> lastFullSyncProvider;
// The number of stored conversations, read once; none until read.
extern const Holder<std::optional<std::int64_t>> conversationCountProvider;

// "ngày dd/MM" for a date, the lower-cased age under a minute, else "<age> trước".
std::string relativeSyncTime(std::int64_t epochMs, std::int64_t nowMs);

inline constexpr int kFullSyncRecent = 100;

class MessageSyncBody : public View {
 public:
  explicit MessageSyncBody(std::function<void()> close);

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* optionsView();
  Gtk::Widget* progressView(const SyncProgress& progress);

  std::function<void()> close_;
  bool all_ = false;
  bool started_;
};

class MessageSyncDialog : public ui::SelfClosingWindow {
 public:
  MessageSyncDialog(Gtk::Window* parent, Scope& scope);

 protected:
  void dismiss() override;
};

// Opens the dialog over the window of context, with the scope around it.
void showMessageSyncDialog(Gtk::Widget& context);

}  // namespace qv::chat
