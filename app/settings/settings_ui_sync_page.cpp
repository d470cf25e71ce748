/*
 * Gathers connection, queue and log figures into one SyncFigures value and draws it twice, as the
 * status card and as four tiles. The figures come from watched holders; syncCardStateFor() and
 * syncStatTilesFor() turn them and a given time into words, tones and an action without touching a
 * widget. The views paint that result, and the card's button goes through run() to the worker or
 * to the chat helpers. The clock is read once per build, so an age such as "5 phút trước" stands
 * until the next build.
 */
#include "app/settings/settings_ui_sync_page.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <charconv>

#include "app/chat/conversations/conversations_offline_banner.h"
#include "app/chat/conversations/conversations_sync_dialog.h"
#include "app/logviewer/logviewer_holders.h"
#include "app/logviewer/logviewer_model.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_holders.h"
#include "app/settings/settings_ui_storage_holders.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_local_data_tiles.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_width_switch.h"
#include "platform/clock/platform_clock.h"

namespace qv::settings {

using ui::translateText;

namespace {

// from_chars skips no blanks and takes no plus sign, and the end check refuses trailing text:
// "1700" gives 1700, while " 1700", "+1700", "1700ms" and a number too large for 64 bits give
// none.
std::optional<std::int64_t> epochMillisOf(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// The colours of ok and waiting do not depend on the palette, those of muted and danger do;
// SyncStatusCard::build() relies on this split when it picks between a colour and a theme class.
ui::AppColor toneColour(SyncTone tone, const ui::AppPalette& palette) {
  switch (tone) {
    case SyncTone::ok: return ui::status::success;
    case SyncTone::waiting: return ui::notice::amberText;
    case SyncTone::muted: return palette.muted;
    case SyncTone::danger: return palette.danger;
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new tone is not handled.
  return palette.muted;
}

char32_t toneGlyph(SyncTone tone) {
  switch (tone) {
    case SyncTone::ok: return ui::glyph::checkCircle;
    case SyncTone::waiting: return ui::glyph::reconnecting;
    case SyncTone::muted: return ui::glyph::syncMarker;
    case SyncTone::danger: return ui::glyph::warningMark;
  }
  return ui::glyph::syncMarker;
}

// Plain digits without grouping: 12000 gives "12000".
std::string count(std::int64_t n) { return std::to_string(n); }

}  // namespace

std::string relativeAgoText(std::int64_t thenMs, std::int64_t nowMs) {
  // Whole seconds, cut and not rounded; a time ahead of nowMs is raised to 0 and so reads as just
  // now.
  const std::int64_t seconds = std::max<std::int64_t>(0, (nowMs - thenMs) / 1000);
  if (seconds < 60) return translateText("vừa xong");
  if (seconds < 3600) return translateText("{inMinutes} phút trước", {{"inMinutes", count(seconds / 60)}});
  // Each unit is cut down as well: 3599 s gives 59 minutes, 5400 s gives 1 hour, 86399 s gives 23
  // hours and 86400 s gives 1 day. Days are reached only from 24 hours on, so "0 days" cannot
  // appear.
  const std::int64_t hours = seconds / 3600;
  if (hours <= 23) return translateText("{inHours} giờ trước", {{"inHours", count(hours)}});
  return translateText("{inDays} ngày trước", {{"inDays", count(seconds / 86400)}});
}

const Holder<std::optional<std::int64_t>> lastCatchUpProvider{"lastCatchUpProvider", [](Ref& ref) {
  return epochMillisOf(ref.watch(storageSettingProvider(kLastCatchUpKey)));
}};

namespace {

// A refused conversation action is the one error the intent queue logs under its tag.
const Holder<std::vector<std::int64_t>> givenUpActionTimesProvider{"givenUpActionTimesProvider", [](Ref& ref) {
  // Times are kept rather than a count, because which of them are recent depends on the moment
  // recentGivenUpActions() is asked.
  std::vector<std::int64_t> times;
  const logviewer::LogEntryList entries = ref.watch(logviewer::logEntriesProvider);
  if (!entries) return times;
  for (const core::LogEntry& entry : *entries) {
    // Level and tag must both match; an "intent" entry of another level is not a given-up action
    // here.
    if (entry.level == core::LogLevel::error && entry.tag == "intent") times.push_back(logviewer::logEntryEpochMs(entry));
  }
  return times;
}};

}  // namespace

// The values must stand in the field order of SyncFigures. lastCatchUpMs and lastFullMs have the
// same type, so swapping those two would still compile and only show the wrong ages.
const Holder<SyncFigures> syncFiguresProvider{"syncFiguresProvider", [](Ref& ref) {
  return SyncFigures{ref.watch(session::serverConnectedProvider), ref.watch(chat::outboxCountsProvider),
                     ref.watch(pendingIntentCountProvider), ref.watch(lastCatchUpProvider),
                     ref.watch(chat::lastFullSyncProvider), ref.watch(givenUpActionTimesProvider)};
}};

// The window is open at its old end: an action logged 86,399,999 ms ago counts, one logged
// 86,400,000 ms ago does not. The first test drops times after nowMs, whose negative age would
// otherwise pass the second.
std::int64_t recentGivenUpActions(const SyncFigures& f, std::int64_t nowMs) {
  return std::count_if(f.givenUpAtMs.begin(), f.givenUpAtMs.end(),
                       [nowMs](std::int64_t at) { return at <= nowMs && nowMs - at < kGivenUpActionsShownMs; });
}

// The first case that fits wins: offline, connection unknown, refused actions without failed
// messages, all well, failed messages. The order matters, since the later cases say that the
// server is connected and do not test it again.
SyncCardState syncCardStateFor(const SyncFigures& f, std::int64_t nowMs) {
  // True only when the optional holds false; an empty one falls through to the next test.
  if (f.connected == false) {
    // Messages and actions are added into one figure: 3 queued and 2 pending give "5 việc…".
    // Failed messages are not in it, as they wait for the user and not for the network.
    const std::int64_t waiting = f.outbox.queued + f.pendingActions;
    const std::string more = waiting == 0 ? translateText("Có mạng lại sẽ tự cập nhật.")
                                          : count(waiting) + translateText(" việc đang chờ sẽ tự gửi khi có mạng.");
    return {SyncTone::waiting, translateText("Đang mất kết nối máy chủ"),
            translateText("Vẫn xem và soạn tin bình thường. {p}", {{"p", more}}), SyncCardAction::reconnect, true};
  }
  // Here this means that the worker has not told yet, as a known false has returned above. Failed
  // messages can still be put back in the queue meanwhile, so they decide the button.
  if (!f.connected) {
    const bool failed = f.outbox.failed > 0;
    return {SyncTone::muted, translateText("Đang kiểm tra kết nối…"), translateText("Đang hỏi trạng thái từ máy chủ."),
            failed ? SyncCardAction::resendAll : SyncCardAction::resync, failed};
  }
  const std::int64_t givenUp = recentGivenUpActions(f, nowMs);
  // Failed messages take the card before refused actions, because the card has one button and only
  // they can be resent. The actions tile still shows the refusals.
  if (f.outbox.failed == 0 && givenUp > 0) {
    return {SyncTone::danger,
            translateText("{n} thao tác bị máy chủ từ chối", {{"n", count(givenUp)}}),
            translateText("Kết nối ổn định. Các thao tác này (đã đọc, ghim, nhãn…) không được máy chủ nhận trong 24 "
                          "giờ qua; xem lý do ở mục Lỗi của nhật ký."),
            SyncCardAction::resync, false};
  }
  if (f.outbox.failed == 0) {
    // The sentence brings its own leading space, since {p} follows the full stop directly; without
    // a known time it is empty and the text ends cleanly.
    const std::string checked =
        f.lastCatchUpMs ? translateText(" Kiểm tra gần nhất: ") + relativeAgoText(*f.lastCatchUpMs, nowMs) + "."
                        : std::string();
    return {SyncTone::ok, translateText("Mọi thứ hoạt động bình thường"),
            translateText("Đã kết nối máy chủ, tin mới về tức thì.{p}", {{"p", checked}}), SyncCardAction::resync,
            false};
  }
  // What is left is a connected server with at least one failed message.
  return {SyncTone::danger, translateText("{failed} tin gửi không thành công", {{"failed", count(f.outbox.failed)}}),
          translateText("Kết nối ổn định. Bấm \"Gửi lại tất cả\" để thử lại các tin bị máy chủ từ chối."),
          SyncCardAction::resendAll, true};
}

std::vector<SyncStatTile> syncStatTilesFor(const SyncFigures& f, std::int64_t nowMs) {
  SyncStatTile link{translateText("Kết nối"), translateText("Đang kiểm tra"), SyncTone::muted, std::nullopt};
  // The new tile is complete before it is assigned, so link.label can be read from the tile it
  // replaces.
  if (f.connected == true) link = {link.label, translateText("Trực tuyến"), SyncTone::ok, translateText("Kết nối tức thời đang mở")};
  if (f.connected == false) {
    link = {link.label, translateText("Ngoại tuyến"), SyncTone::waiting, translateText("Đang thử nối lại")};
  }

  const store::OutboxCounts& o = f.outbox;
  // One failed message makes the dot red however many are queued. With 2 queued and 1 failed the
  // value becomes "2 · 1 lỗi".
  SyncStatTile messages{translateText("Tin chờ gửi"), count(o.queued),
                        o.failed > 0 ? SyncTone::danger : (o.queued == 0 ? SyncTone::ok : SyncTone::waiting),
                        std::nullopt};
  if (o.failed > 0) messages.value += " · " + count(o.failed) + translateText(" lỗi");
  if (o.total() == 0) messages.sub = translateText("Không có");

  const bool synced = f.pendingActions == 0;
  SyncStatTile actions{translateText("Thao tác chờ báo"), count(f.pendingActions),
                       synced ? SyncTone::ok : SyncTone::waiting,
                       synced ? translateText("Đã đồng bộ") : translateText("Đã đọc, ghim, nhãn…")};
  // Refusals override tone and sub-line but leave the value alone: nothing pending and 2 refused
  // shows "0", a red dot and "2 bị từ chối · xem nhật ký".
  if (const std::int64_t givenUp = recentGivenUpActions(f, nowMs); givenUp > 0) {
    actions.tone = SyncTone::danger;
    actions.sub = translateText("{n} bị từ chối · xem nhật ký", {{"n", count(givenUp)}});
  }

  // The value is the age of the last catch-up and the sub-line that of the last full sync; either
  // can be missing without the other.
  SyncStatTile sync{translateText("Đồng bộ"), f.lastCatchUpMs ? relativeAgoText(*f.lastCatchUpMs, nowMs) : "—",
                    std::nullopt,
                    f.lastFullMs ? translateText("Đầy đủ: ") + relativeAgoText(*f.lastFullMs, nowMs)
                                 : translateText("Chưa đồng bộ đầy đủ")};
  return {link, messages, actions, sync};
}

// Watching the figures makes a change in them build the card again, with its tone, words and
// button all taken from the same state.
Gtk::Widget* SyncStatusCard::build() {
  const SyncCardState state = syncCardStateFor(watch(syncFiguresProvider), clock().nowMillis());
  const SyncTone tone = state.tone;

  // The painter gets the palette when it is called, so it holds only the tone, by value, as the
  // local state is gone by then.
  auto* card = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 12,
      [tone](const ui::AppPalette& p) {
        const ui::AppColor c = toneColour(tone, p);
        return ui::BoxDecoration{c.withOpacity(0.07), c.withOpacity(0.25), 1, 12};
      },
      ui::Padding{14, 14, 14, 14});

  auto* badge = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [tone](const ui::AppPalette& p) { return ui::BoxDecoration{toneColour(tone, p).withOpacity(0.12), ui::status::clear, 0, 10}; });
  badge->set_size_request(38, 38);
  badge->set_valign(Gtk::ALIGN_START);
  // Fixed tones paint in their colour; the palette's two through their theme classes.
  const std::string paletteClass =
      tone == SyncTone::muted ? "qv-fg-muted" : (tone == SyncTone::danger ? "qv-fg-danger" : "");
  // Used only when paletteClass is empty, that is for ok and waiting, whose colours do not come
  // from the palette; a colour fixed at build time cannot go stale for them.
  const ui::AppColor fixed = toneColour(tone, ui::AppPalette::of(*this));
  auto* glyph = paletteClass.empty() ? ui::makeColouredIcon(toneGlyph(tone), 18, fixed)
                                     : ui::makeIcon(toneGlyph(tone), 18, paletteClass);
  badge->content().set_valign(Gtk::ALIGN_CENTER);
  badge->content().set_halign(Gtk::ALIGN_CENTER);
  badge->content().pack_start(*glyph, false, false);
  card->content().pack_start(*badge, false, false);

  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  // A muted card keeps its heading in the normal text colour and greys only the glyph; a danger
  // card has both in red.
  Gtk::Label* heading = paletteClass.empty() ? ui::makeColouredText(state.title, 14, 500, fixed, false)
                                             : ui::makeText(state.title, 14, 500,
                                                            tone == SyncTone::muted ? "qv-fg-text" : paletteClass);
  heading->set_xalign(0);
  heading->set_line_wrap(true);
  heading->set_width_chars(20);
  setAccessibleRole(*heading, AccessibleRole::heading);
  auto* body = ui::makeText(state.text, 12.5, 400, "qv-fg-muted");
  body->set_xalign(0);
  body->set_line_wrap(true);
  body->set_width_chars(28);  // a wrapped label's least width, so the card never asks for a tower
  ui::setLineHeight(*body, 1.35);
  texts->pack_start(*heading, false, false);
  texts->pack_start(*body, false, false);
  texts->set_valign(Gtk::ALIGN_CENTER);
  card->content().pack_start(*texts, true, true);

  // These are the untranslated keys; translateText() is applied once, where the button is made.
  const char* label = state.action == SyncCardAction::reconnect ? "Nối lại ngay"
                      : state.action == SyncCardAction::resync  ? "Đồng bộ lại"
                                                                : "Gửi lại tất cả";
  // The action is copied into the handler because state ends with build(), long before a click.
  Gtk::Button* button = ui::buildCompactActionButton(translateText(label), [this, action = state.action] { run(action); },
                                                     state.filledButton);
  button->set_valign(Gtk::ALIGN_CENTER);
  card->content().pack_end(*button, false, false);
  setAccessible(*card, state.title, AccessibleRole::panel);
  return card;
}

void SyncStatusCard::run(SyncCardAction action) {
  switch (action) {
    // Without a worker the click does nothing.
    case SyncCardAction::reconnect:
      // One-way: nothing is awaited or shown, whatever the worker does with it.
      if (server::WorkerHandle* worker = scope().read(session::workerProvider)) {
        worker->notify(server::makeRequest(server::request_kind::kResume));
      }
      return;
    case SyncCardAction::resync: chat::showMessageSyncDialog(*this); return;
    case SyncCardAction::resendAll: chat::requeueFailedWithNotice(*this); return;
  }
}

namespace {

// Fills row by row in the order given. Tile 3 stands at column 1, row 1 with 2 columns, and at
// column 3, row 0 with 4.
Gtk::Widget* tileGrid(const std::vector<SyncStatTile>& tiles, const ui::AppPalette& palette, int columns) {
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_row_spacing(8);
  grid->set_column_homogeneous(true);
  grid->set_row_homogeneous(true);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const SyncStatTile& t = tiles[i];
    std::optional<ui::AppColor> dot;
    if (t.tone) dot = toneColour(*t.tone, palette);
    const int column = static_cast<int>(i) % columns;
    // The last argument is true for the tile in the last column of its row.
    auto* tile = Gtk::make_managed<ui::SyncStatusTile>(t.label, t.value, dot, t.sub, column == columns - 1);
    grid->attach(*tile, column, static_cast<int>(i) / columns);
  }
  return grid;
}

}  // namespace

Gtk::Widget* SyncStatTiles::build() {
  const std::vector<SyncStatTile> tiles = syncStatTilesFor(watch(syncFiguresProvider), clock().nowMillis());
  const ui::AppPalette palette = ui::AppPalette::of(*this);
  // Both builders hold copies of the tiles and the palette, since the switch may call them after
  // build() has returned. Crossing the width only lays out the same figures anew.
  auto* layout = Gtk::make_managed<WidthSwitch>([tiles, palette](WidthSwitch&) { return tileGrid(tiles, palette, 2); });
  layout->from(kSyncTilesOneRowWidth, [tiles, palette](WidthSwitch&) { return tileGrid(tiles, palette, 4); });
  return layout;
}

// Each view watches syncFiguresProvider for itself, so neither needs the other to be shown.
Gtk::Widget* buildSyncStatusViews() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  column->pack_start(*Gtk::make_managed<SyncStatusCard>(), false, false);
  column->pack_start(*Gtk::make_managed<SyncStatTiles>(), false, false);
  return column;
}

}  // namespace qv::settings
