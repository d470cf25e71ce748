// The sync and connection page: a status card that says whether the server is reachable, what is
// still waiting to reach it and when chat data was last caught up, with the one action that fits
// (reconnect, sync again, resend the failed messages), and four tiles of the same figures. It
// follows watched values only; the log viewer shows both at its top (buildSyncStatusViews).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/store/store_daos.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class Widget;
}

namespace qv::settings {

inline constexpr const char* kLastCatchUpKey = "sync.last_catch_up";
// From this width the four tiles stand in one row, else two rows of two.
inline constexpr int kSyncTilesOneRowWidth = 520;

// "vừa xong" under 60 s (also for a time ahead), then whole minutes, hours up to 23, else days.
std::string relativeAgoText(std::int64_t thenMs, std::int64_t nowMs);

// "sync.last_catch_up" as epoch milliseconds; none while missing or not a whole number.
extern const Holder<std::optional<std::int64_t>> lastCatchUpProvider;

// Conversation actions the server refused and the queue gave up count for this long.
inline constexpr std::int64_t kGivenUpActionsShownMs = 24LL * 3600 * 1000;

// Everything the card and the tiles show.
struct SyncFigures {
  std::optional<bool> connected;  // none until the worker has told
  store::OutboxCounts outbox;     // queued: every state but failed
  store::Count pendingActions = 0;
  std::optional<std::int64_t> lastCatchUpMs, lastFullMs;
  // When each given-up action was logged (the log's "intent" errors), epoch milliseconds.
  std::vector<std::int64_t> givenUpAtMs = {};
  bool operator==(const SyncFigures&) const = default;
};
extern const Holder<SyncFigures> syncFiguresProvider;

// The given-up actions of figures logged within kGivenUpActionsShownMs before nowMs.
std::int64_t recentGivenUpActions(const SyncFigures& figures, std::int64_t nowMs);

enum class SyncTone { ok, waiting, muted, danger };

enum class SyncCardAction { reconnect, resync, resendAll };

struct SyncCardState {
  SyncTone tone;
  std::string title, text;
  SyncCardAction action;
  bool filledButton;
};
SyncCardState syncCardStateFor(const SyncFigures& figures, std::int64_t nowMs);

struct SyncStatTile {
  std::string label, value;
  std::optional<SyncTone> tone;  // none: no dot
  std::optional<std::string> sub;
};
// "Kết nối", "Tin chờ gửi", "Thao tác chờ báo", "Đồng bộ", in that order.
std::vector<SyncStatTile> syncStatTilesFor(const SyncFigures& figures, std::int64_t nowMs);

class SyncStatusCard : public View {
 protected:
  Gtk::Widget* build() override;

 private:
  void run(SyncCardAction action);
};

class SyncStatTiles : public View {
 protected:
  Gtk::Widget* build() override;
};

// The card and, 10 px below it, the tiles.
Gtk::Widget* buildSyncStatusViews();

}  // namespace qv::settings
