/*
 * Turns the connection state and the queue figures into a status card and a grid of tiles. Both
 * build() methods watch the same two providers and read the clock once, so each works from one set
 * of values and one moment. The card picks one of four cases and adds a button where the case
 * offers an action; the tiles lay the same figures out side by side. Ages in both go through
 * syncAgeText.
 */
#include "app/logviewer/logviewer_status.h"

#include <gtkmm/box.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <optional>

#include "app/logviewer/logviewer_holders.h"
#include "app/logviewer/logviewer_paint.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_local_data_tiles.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_width_switch.h"
#include "platform/clock/platform_clock.h"

namespace qv::logviewer {

using ui::translateText;

// Integer division drops the remainder, so an age is rounded down: 5399 s is "1 giờ trước", though
// it is almost an hour and a half. 86399 s still gives 23 hours, and 86400 s gives 24, which fails
// the test below and becomes 1 day. A thenMs later than nowMs is held at 0 and reads as just now.
std::string syncAgeText(std::int64_t thenMs, std::int64_t nowMs) {
  const std::int64_t seconds = std::max<std::int64_t>(0, (nowMs - thenMs) / 1000);
  if (seconds < 60) return translateText("vừa xong");
  if (seconds < 3600) return translateText("{inMinutes} phút trước", {{"inMinutes", std::to_string(seconds / 60)}});
  const std::int64_t hours = seconds / 3600;
  if (hours <= 23) return translateText("{inHours} giờ trước", {{"inHours", std::to_string(hours)}});
  return translateText("{inDays} ngày trước", {{"inDays", std::to_string(seconds / 86400)}});
}

ConnectionStatusCard::ConnectionStatusCard(ConnectionCardActions actions) : actions_(std::move(actions)) {}

Gtk::Widget* ConnectionStatusCard::build() {
  const std::optional<bool> connected = watch(session::serverConnectedProvider);
  const ConnectionFigures figures = watch(connectionFiguresProvider);
  const std::int64_t now = clock().nowMillis();

  std::string title, text;
  Gtk::Button* button = nullptr;
  // The optional has three states. An empty one is not equal to false, so it skips this branch and
  // lands in the "checking" one; past both tests the server is known to be connected. Being
  // offline is tested first, so failed messages do not change the card until the connection is
  // back.
  if (connected == false) {
    // Messages and intents are added into one number: 2 waiting and 1 intent read as 3 tasks.
    // Failed messages are not part of it.
    const std::int64_t waiting = figures.waiting + figures.intents;
    const std::string more = waiting == 0 ? translateText("Có mạng lại sẽ tự cập nhật.")
                                          : std::to_string(waiting) + translateText(" việc đang chờ sẽ tự gửi khi có mạng.");
    title = translateText("Đang mất kết nối máy chủ");
    text = translateText("Vẫn xem và soạn tin bình thường. {p}", {{"p", more}});
    button = ui::buildCompactActionButton(translateText("Nối lại ngay"), [this] {
      // The worker is looked up at the click, not when the card is built, so the button reaches
      // the current one. With no worker the click does nothing.
      server::WorkerHandle* worker = scope().read(session::workerProvider);
      if (worker) worker->notify(server::makeRequest(server::request_kind::kResume));
    }, true);
  } else if (!connected) {
    title = translateText("Đang kiểm tra kết nối…");
    text = translateText("Đang hỏi trạng thái từ máy chủ.");
  } else if (figures.failed == 0) {
    // Stays empty before the first catch-up, and {p} then adds nothing to the sentence. The age is
    // worked out here, so the wording stands still until the next build.
    const std::string checked =
        figures.lastCatchUpMs
            ? translateText(" Kiểm tra gần nhất: ") + syncAgeText(*figures.lastCatchUpMs, now) + "."
            : std::string();
    title = translateText("Mọi thứ hoạt động bình thường");
    text = translateText("Đã kết nối máy chủ, tin mới về tức thì.{p}", {{"p", checked}});
    // An empty std::function throws when called, so the button is made only when the action is
    // there. The same holds for resendAll below.
    if (actions_.resync) {
      button = ui::buildCompactActionButton(translateText("Đồng bộ lại"), [this] { actions_.resync(*this); }, false);
    }
  } else {
    title = translateText("{failed} tin gửi không thành công", {{"failed", std::to_string(figures.failed)}});
    text = translateText("Kết nối ổn định. Bấm \"Gửi lại tất cả\" để thử lại các tin bị máy chủ từ chối.");
    if (actions_.resendAll) {
      button = ui::buildCompactActionButton(translateText("Gửi lại tất cả"), [this] { actions_.resendAll(*this); }, true);
    }
  }

  auto* card = Gtk::make_managed<PaintedBox>([](const Gtk::Widget& w) { return ui::panelDecoration(w, 12); });
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->set_border_width(14);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto* heading = ui::makeText(title, 14.5, 600, "qv-fg-text");
  heading->set_xalign(0);
  heading->set_line_wrap(true);
  heading->set_width_chars(20);
  setAccessibleRole(*heading, AccessibleRole::heading);
  auto* body = ui::makeText(text, 12.5, 400, "qv-fg-muted");
  body->set_xalign(0);
  body->set_line_wrap(true);
  body->set_width_chars(28);  // a wrapped label's least width, so the card never asks for a tower
  texts->pack_start(*heading, false, false);
  texts->pack_start(*body, false, false);
  row->pack_start(*texts, true, true);
  // Still null while the state is being checked, and when the matching action was not given; the
  // texts then take the full width.
  if (button) {
    button->set_valign(Gtk::ALIGN_CENTER);
    row->pack_end(*button, false, false);
  }
  card->add(*row);
  setAccessible(*card, title, AccessibleRole::panel);
  return card;
}

namespace {

struct TileSpec {
  std::string label, value;
  std::optional<ui::AppColor> dot;
  std::optional<std::string> hint;
};

// Fills the grid row by row: tile 3 lands in column 1 of row 1 with two columns, and in column 3
// of row 0 with four. columns must not be zero, as it divides the index.
Gtk::Widget* tileGrid(const std::vector<TileSpec>& tiles, int columns) {
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_column_spacing(10);
  grid->set_row_spacing(10);
  grid->set_column_homogeneous(true);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const TileSpec& t = tiles[i];
    std::optional<Gdk::RGBA> dot;
    if (t.dot) dot = t.dot->rgba();
    auto* tile = Gtk::make_managed<ui::SyncStatusTile>(t.label, t.value, dot, t.hint, i + 1 == tiles.size());
    tile->set_hexpand(true);
    grid->attach(*tile, static_cast<int>(i) % columns, static_cast<int>(i) / columns);
  }
  return grid;
}

}  // namespace

Gtk::Widget* SyncStatusTiles::build() {
  const std::optional<bool> connected = watch(session::serverConnectedProvider);
  const ConnectionFigures f = watch(connectionFiguresProvider);
  const std::int64_t now = clock().nowMillis();

  TileSpec link{translateText("Kết nối"), "", std::nullopt, std::nullopt};
  // The comma joins both assignments into the one statement the if governs. Exactly one of these
  // three tests holds, since an empty optional equals neither true nor false.
  if (connected == true) link.value = translateText("Trực tuyến"), link.dot = ui::status::success;
  if (connected == false) link.value = translateText("Ngoại tuyến"), link.dot = ui::status::loss;
  if (!connected) link.value = translateText("Đang kiểm tra"), link.dot = ui::status::warning;

  std::string waiting = translateText("Không có");
  // With 3 waiting and 1 failed the tile reads "3 · 1 lỗi"; with none waiting and 2 failed it
  // reads "0 · 2 lỗi". The word for none is kept for when both are zero.
  if (f.waiting > 0 || f.failed > 0) {
    waiting = std::to_string(f.waiting);
    if (f.failed > 0) waiting += " · " + std::to_string(f.failed) + translateText(" lỗi");
  }
  const std::string full = f.lastFullMs ? translateText("Đầy đủ: ") + syncAgeText(*f.lastFullMs, now)
                                        : translateText("Chưa đồng bộ đầy đủ");
  const std::vector<TileSpec> tiles{
      link,
      {translateText("Tin chờ gửi"), waiting, std::nullopt, std::nullopt},
      {translateText("Thao tác chờ báo"), std::to_string(f.intents), std::nullopt, std::nullopt},
      {translateText("Đồng bộ"), f.lastCatchUpMs ? syncAgeText(*f.lastCatchUpMs, now) : "—", std::nullopt, full},
  };
  // Both builders hold their own copy of the tiles, because they can run after build() has
  // returned, when the width crosses 520 px. A reference to the local vector would dangle by then.
  auto* layout = Gtk::make_managed<WidthSwitch>([tiles](WidthSwitch&) { return tileGrid(tiles, 2); });
  layout->from(520, [tiles](WidthSwitch&) { return tileGrid(tiles, 4); });
  return layout;
}

}  // namespace qv::logviewer
