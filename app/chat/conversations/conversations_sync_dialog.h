// The manual sync dialog: the choice of the 100 most recent or all conversations with the time
// of the last full sync, then the progress of the run with stop, run in the background, sync
// again and done.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <gtkmm/togglebutton.h>

#include "app/chat/sync/chat_link_sync_progress.h"
#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class Label;
}

namespace qv::chat {

// The setting "sync.last_full" as a whole number, none while absent or not a number.
extern const Holder<std::optional<std::int64_t>> lastFullSyncProvider;
// The number of stored conversations, read once; none until read.
extern const Holder<std::optional<std::int64_t>> conversationCountProvider;

// "ngày dd/MM" for a date, the lower-cased age under a minute, else "<age> trước".
std::string relativeSyncTime(std::int64_t epochMs, std::int64_t nowMs);

inline constexpr int kFullSyncRecent = 100;

// One choice of the dialog, a card that works like a radio button: selected, it is tinted with
// the accent, has an accent border and a thick accent ring as its marker; unselected, no tint,
// the normal border and a thin muted ring. A change of look runs over 120 ms. Assistive
// technology reads it as a radio button, checked while selected.
class SyncOptionTile : public Gtk::ToggleButton {
 public:
  static constexpr std::int64_t kLookMs = 120;
  static constexpr int kMarker = 18;
  SyncOptionTile(const std::string& title, std::function<void()> tap);
  void update(bool selected, const std::string& subtitle);
  bool selected() const { return get_active(); }
  // 0 unselected .. 1 selected, between the two while the look runs.
  double look() const { return look_.value(); }
  Gtk::Widget& marker() { return *marker_; }

 protected:
  // The choice is the dialog's to make: a click taps, it does not toggle.
  void on_clicked() override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  bool drawMarker(const Cairo::RefPtr<Cairo::Context>& cr);

  std::function<void()> tap_;
  Gtk::Widget* marker_ = nullptr;
  Gtk::Label* subtitle_ = nullptr;
  bool known_ = false;
  bool setting_ = false;
  ui::Animation look_;
};

class MessageSyncBody : public View {
 public:
  explicit MessageSyncBody(std::function<void()> close);

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* optionsView();
  Gtk::Widget* progressView(const SyncProgress& progress);

  SyncOptionTile& optionTile(const std::string& key, const std::string& title, bool all);

  std::function<void()> close_;
  bool all_ = false;
  bool started_;
};

// Its height follows the view on show over 180 ms.
class MessageSyncDialog : public ui::SelfClosingWindow {
 public:
  static constexpr std::int64_t kResizeMs = 180;
  MessageSyncDialog(Gtk::Window* parent, Scope& scope);

 protected:
  void dismiss() override;
};

// Opens the dialog over the window of context, with the scope around it.
void showMessageSyncDialog(Gtk::Widget& context);

}  // namespace qv::chat
