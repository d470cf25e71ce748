// The sync and connection card and tiles: the state and tiles chosen from the figures, then the
// views in a real window over a real account (encrypted database on disk, the scripted server),
// following the outbox, the pending actions and the sync marks as they change, and their actions.
#include <gtkmm/window.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "app/core/core_log_file.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/settings/settings_ui_sync_page.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_local_data_tiles.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_width_switch.h"
#include "tests/app/settings/settings_recording_worker_support.h"
#include "tests/app/shell/shell_inbox_test_support.h"
#include "tests/app/shell/shell_main_ui_support.h"

namespace qv::settings {
namespace {

using qv::test::findByName;
using qv::test::findByText;
using shell::test::mappedOfType;
namespace fs = std::filesystem;

// Times here are in milliseconds, like the clock's nowMillis(), so one hour comes to 3,600,000.
constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;

// The cases sit on both sides of each change of unit. Units are cut off, not rounded: 23 h 59 min
// still reads as 23 hours, and 49 h as 2 days.
TEST(RelativeAgoText, ReadsInTheLargestWholeUnit) {
  // A fixed now keeps the result independent of the real clock.
  const std::int64_t now = 10'000'000'000;
  // A negative age is a time slightly ahead of now, as when two clocks differ, and reads as just
  // now. So does anything under a full minute, such as 59,000 ms.
  const std::pair<std::int64_t, std::string> cases[] = {
      {-5'000, "vừa xong"},           {59'000, "vừa xong"},
      {kMinute, "1 phút trước"},      {59 * kMinute, "59 phút trước"},
      {61 * kMinute, "1 giờ trước"},  {23 * kHour + 59 * kMinute, "23 giờ trước"},
      {24 * kHour, "1 ngày trước"},   {49 * kHour, "2 ngày trước"},
  };
  for (const auto& [age, text] : cases) EXPECT_EQ(relativeAgoText(now - age, now), text) << age;
}

// The connection decides first: offline and unknown keep their own titles even with failed
// messages. Only when connected do failed messages, then refused actions, turn the card to danger.
TEST(SyncCardState, FollowsTheConnectionThenTheFailedMessages) {
  const std::int64_t now = 10'000'000'000;
  struct Case {
    // The braces below fill this in order: connected or unknown, then queued and failed messages,
    // pending actions, last catch-up, last full sync, and the times of refused actions. Cases that
    // leave out the last list have no refusals.
    SyncFigures figures;
    SyncTone tone;
    std::string title, text;
    SyncCardAction action;
    bool filled;
  };
  // In the first case 2 queued messages and 1 pending action make the 3 waiting items. In the
  // second the 4 failed messages are not counted, since they do not go out by themselves. An
  // unknown connection with one failed message keeps its title but already offers to resend. Work
  // that is merely waiting while connected, as with 5 and 2, leaves the card at ok.
  const Case cases[] = {
      {{false, {2, 0}, 1, std::nullopt, std::nullopt}, SyncTone::waiting, "Đang mất kết nối máy chủ",
       "Vẫn xem và soạn tin bình thường. 3 việc đang chờ sẽ tự gửi khi có mạng.", SyncCardAction::reconnect, true},
      {{false, {0, 4}, 0, std::nullopt, std::nullopt}, SyncTone::waiting, "Đang mất kết nối máy chủ",
       "Vẫn xem và soạn tin bình thường. Có mạng lại sẽ tự cập nhật.", SyncCardAction::reconnect, true},
      {{std::nullopt, {0, 0}, 0, std::nullopt, std::nullopt}, SyncTone::muted, "Đang kiểm tra kết nối…",
       "Đang hỏi trạng thái từ máy chủ.", SyncCardAction::resync, false},
      {{std::nullopt, {0, 1}, 0, std::nullopt, std::nullopt}, SyncTone::muted, "Đang kiểm tra kết nối…",
       "Đang hỏi trạng thái từ máy chủ.", SyncCardAction::resendAll, true},
      {{true, {5, 0}, 2, std::nullopt, std::nullopt}, SyncTone::ok, "Mọi thứ hoạt động bình thường",
       "Đã kết nối máy chủ, tin mới về tức thì.", SyncCardAction::resync, false},
      {{true, {0, 0}, 0, now - 3 * kMinute, std::nullopt}, SyncTone::ok, "Mọi thứ hoạt động bình thường",
       "Đã kết nối máy chủ, tin mới về tức thì. Kiểm tra gần nhất: 3 phút trước.", SyncCardAction::resync, false},
      {{true, {1, 3}, 0, std::nullopt, std::nullopt}, SyncTone::danger, "3 tin gửi không thành công",
       "Kết nối ổn định. Bấm \"Gửi lại tất cả\" để thử lại các tin bị máy chủ từ chối.", SyncCardAction::resendAll,
       true},
      // Actions the server refused in the last 24 hours are no "everything works"; older ones are.
      {{true, {0, 0}, 0, std::nullopt, std::nullopt, {now - kHour, now - 23 * kHour, now - 25 * kHour}},
       SyncTone::danger, "2 thao tác bị máy chủ từ chối",
       "Kết nối ổn định. Các thao tác này (đã đọc, ghim, nhãn…) không được máy chủ nhận trong 24 giờ qua; xem lý "
       "do ở mục Lỗi của nhật ký.",
       SyncCardAction::resync, false},
      {{true, {0, 0}, 0, std::nullopt, std::nullopt, {now - 25 * kHour}}, SyncTone::ok,
       "Mọi thứ hoạt động bình thường", "Đã kết nối máy chủ, tin mới về tức thì.", SyncCardAction::resync, false},
      // Failed messages still come first: they are the ones a click can send again.
      {{true, {0, 1}, 0, std::nullopt, std::nullopt, {now - kHour}}, SyncTone::danger, "1 tin gửi không thành công",
       "Kết nối ổn định. Bấm \"Gửi lại tất cả\" để thử lại các tin bị máy chủ từ chối.", SyncCardAction::resendAll,
       true},
  };
  for (const Case& c : cases) {
    const SyncCardState state = syncCardStateFor(c.figures, now);
    // The expected text is attached to each failure, since the loop's line number alone would not
    // tell which case broke.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(state.tone, c.tone);
    EXPECT_EQ(state.title, c.title);
    EXPECT_EQ(state.text, c.text);
    EXPECT_EQ(state.action, c.action);
    EXPECT_EQ(state.filledButton, c.filled);
  }
}

// Most checks index a single tile. The order is fixed: connection, messages, pending actions, last
// sync.
TEST(SyncStatTiles, ShowTheFiguresWithTheirTonesAndSubTexts) {
  const std::int64_t now = 10'000'000'000;
  using Tiles = std::vector<std::tuple<std::string, std::optional<SyncTone>, std::optional<std::string>>>;
  // Each tile is reduced to value, tone and sub text, so that one comparison covers them all and a
  // failure prints whole tuples.
  auto shown = [&](const SyncFigures& f) {
    Tiles tiles;
    for (const SyncStatTile& t : syncStatTilesFor(f, now)) tiles.emplace_back(t.value, t.tone, t.sub);
    return tiles;
  };
  const std::optional<std::string> none;
  // With no catch-up time the last tile shows a dash and carries no tone, so a missing time is not
  // painted as an error.
  EXPECT_EQ(shown({true, {0, 0}, 0, std::nullopt, std::nullopt}),
            (Tiles{{"Trực tuyến", SyncTone::ok, "Kết nối tức thời đang mở"},
                   {"0", SyncTone::ok, "Không có"},
                   {"0", SyncTone::ok, "Đã đồng bộ"},
                   {"—", std::nullopt, "Chưa đồng bộ đầy đủ"}}));
  // The value comes from the catch-up 2 hours ago and the sub text from the full sync, where 25
  // hours are cut to 1 day.
  EXPECT_EQ(shown({false, {2, 0}, 1, now - 2 * kHour, now - 25 * kHour}),
            (Tiles{{"Ngoại tuyến", SyncTone::waiting, "Đang thử nối lại"},
                   {"2", SyncTone::waiting, none},
                   {"1", SyncTone::waiting, "Đã đọc, ghim, nhãn…"},
                   {"2 giờ trước", std::nullopt, "Đầy đủ: 1 ngày trước"}}));
  EXPECT_EQ(shown({std::nullopt, {1, 3}, 0, std::nullopt, std::nullopt})[0],
            (Tiles::value_type{"Đang kiểm tra", SyncTone::muted, none}));
  // Queued and failed messages share a tile, 1 and 3 here, and a single failure is enough to
  // change its tone from waiting to danger.
  EXPECT_EQ(shown({true, {1, 3}, 0, std::nullopt, std::nullopt})[1],
            (Tiles::value_type{"1 · 3 lỗi", SyncTone::danger, none}));
  // The value stays 0 because a refused action is no longer pending. The tone and the sub text
  // alone carry the 2 refusals.
  EXPECT_EQ(shown({true, {0, 0}, 0, std::nullopt, std::nullopt, {now - kHour, now - 2 * kHour}})[2],
            (Tiles::value_type{"0", SyncTone::danger, "2 bị từ chối · xem nhật ký"}));
}

// storeOutbox gives this body to each outbox row, queued or failed. It is valid JSON for a plain
// text message, with no reply and no attachments.
const std::string kTextPayload = R"({"kind":"text","body":"chào","reply_to":null,"attachments":[]})";

// Tests fix the connection, write outbox rows, pending actions or log lines, and then watch the
// views follow. The width of 760 lies above the 520 at which the tiles stand in one row.
class SyncPageTest : public test::RecordingWorkerWindowTest {
 protected:
  SyncPageTest() : test::RecordingWorkerWindowTest(760, 400) {}

  // The account with the connection as given and a stand-in worker that records what is sent.
  void openWith(std::optional<bool> connected) {
    // The override replaces the provider's value, so the card's connection state does not depend
    // on how far the real connection has come.
    openRecording({override(session::serverConnectedProvider, connected)});
    // The outbox rows and the pending action in these tests all refer to conversation a, so it is
    // stored first.
    sql("INSERT INTO conversations (id, type, title) VALUES ('a', 0, 'An')");
  }
  // Outbox rows of messages in conversation a; queued ones wait far ahead, so the worker leaves them.
  void storeOutbox(const std::vector<std::string>& queued, const std::vector<std::string>& failed) {
    // The counter runs across both lists and gives each row its own created_at. With q1 and f1 to
    // f3, q1 gets 1 and the failed ones 2 to 4.
    int at = 0;
    // The same number, 0 for queued and 1 for failed, goes into the message's status and the
    // outbox row's state, so the two tables agree.
    for (const auto& [ids, state] : {std::pair{queued, 0}, std::pair{failed, 1}}) {
      for (const std::string& id : ids) {
        ++at;
        sql("INSERT INTO messages (client_id, conversation_id, sender_id, kind, status, created_at) VALUES "
            "(?, 'a', '1', 0, ?, ?)",
            {id, std::int64_t{state}, std::int64_t{at}});
        // A queued row has a retry time and no error; a failed one has an error and no retry time,
        // so nothing is scheduled to send it again.
        sql("INSERT INTO outbox (client_id, conversation_id, payload, attempts, next_retry_at, state, last_error, "
            "created_at) VALUES (?, 'a', ?, 1, ?, ?, ?, ?)",
            {id, kTextPayload, state == 0 ? db::DbValue(std::int64_t{9'000'000'000'000'000}) : db::DbValue(),
             std::int64_t{state}, state == 1 ? db::DbValue(std::string("http: 500")) : db::DbValue(),
             std::int64_t{at}});
      }
    }
  }
  // The two views in a view of their own, as the log viewer shows them inside its notice host.
  Gtk::Widget& showViews() {
    // The host shows the notices that the actions raise. It stands outside the returned views,
    // which is why tests look for notices from window() and not from views.
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    auto* views = Gtk::make_managed<SyncViewsHost>();
    // The scope is set before the view is added and shown, because building it reads the account's
    // providers through that scope.
    views->setScope(fixture().scope.get());
    host->add(*views);
    show(*host);
    settle();
    return *views;
  }
  // The tiles' values in reading order.
  std::vector<std::string> tileValues(Gtk::Widget& root) {
    // Sorting on top, then left, then text gives reading order whatever order the widgets are
    // found in. The same call thus works for one row and for two by two.
    std::vector<std::tuple<int, int, std::string>> placed;
    for (auto* tile : mappedOfType<ui::SyncStatusTile>(root)) {
      int x = 0, y = 0;
      tile->translate_coordinates(root, 0, 0, x, y);
      placed.emplace_back(y, x, tile->value().get_text());
    }
    std::sort(placed.begin(), placed.end());
    std::vector<std::string> values;
    for (const auto& entry : placed) values.push_back(std::get<2>(entry));
    return values;
  }
  // Callers switch the theme just before this, so a frame and a settle have to pass before the
  // picture is taken.
  void screenshot(const std::string& name) {
    qv::test::waitForFrame(window());
    settle();
    qv::test::saveScreenshot(window(), qv::test::screenshotPath(name));
  }

  // A minimal parent that builds only the status views. showViews can use it above its declaration
  // because member function bodies see the whole class.
  class SyncViewsHost : public View {
   protected:
    Gtk::Widget* build() override { return &keyed<Gtk::Widget>("views", buildSyncStatusViews); }
  };

};

// Covers the offline card, its reconnect request, and the tiles that follow the tables while the
// page stays open.
TEST_F(SyncPageTest, OfflineWithWorkWaitingOffersReconnectWhichAsksTheWorkerOneWay) {
  openWith(false);
  storeOutbox({"q1", "q2"}, {});
  // Due far ahead, so the worker leaves it alone.
  sql("INSERT INTO pending_intents (kind, target, next_retry_at, created_at) VALUES ('read', 'a', 9000000000000000, 1)");
  Gtk::Widget& views = showViews();
  ASSERT_TRUE(waitFor([&] {
    return findByText(&views, "Vẫn xem và soạn tin bình thường. 3 việc đang chờ sẽ tự gửi khi có mạng.") != nullptr;
  })) << testing::PrintToString(tileValues(views));
  EXPECT_NE(findByText(&views, "Đang mất kết nối máy chủ"), nullptr);
  // The 3 on the card splits here into 2 messages and 1 action. No sync mark is stored yet, hence
  // the dash.
  EXPECT_EQ(tileValues(views), (std::vector<std::string>{"Ngoại tuyến", "2", "1", "—"}));
  EXPECT_NE(findByText(&views, "Đang thử nối lại"), nullptr);
  EXPECT_NE(findByText(&views, "Chưa đồng bộ đầy đủ"), nullptr);
  ui::installAppTheme(ui::Brightness::light);
  screenshot("settings-sync-offline-light");

  ASSERT_TRUE(qv::test::click(*findByName(&views, "Nối lại ngay")));
  ASSERT_TRUE(waitFor([&] { return !sentKinds().empty(); }));
  // One click must send exactly one resume request and nothing for the waiting rows.
  EXPECT_EQ(sentKinds(), (std::vector<std::string>{server::request_kind::kResume}));
  EXPECT_EQ(received_->copy().front().requestId, server::kOneWay);

  // The intent reported and the sync marks written: the tiles follow without a new page.
  sql("DELETE FROM pending_intents WHERE kind = 'read'");
  // The mark is taken from the app's own clock, the one its age is measured against. Since minutes
  // are cut off, "5 minutes ago" holds for almost a minute of waiting.
  const std::int64_t now = qv::clock().nowMillis();
  // The settings table holds text, so the catch-up time is written as a string of digits. The full
  // sync mark is deliberately not a number and must read as never done.
  sql("INSERT INTO settings (setting_key, setting_value) VALUES ('sync.last_catch_up', ?), ('sync.last_full', 'x')",
      {std::to_string(now - 5 * kMinute)});
  EXPECT_TRUE(waitFor([&] { return tileValues(views) == std::vector<std::string>{"Ngoại tuyến", "2", "0", "5 phút trước"}; }))
      << testing::PrintToString(tileValues(views));
  EXPECT_NE(findByText(&views, "Đã đồng bộ"), nullptr);
  EXPECT_NE(findByText(&views, "Chưa đồng bộ đầy đủ"), nullptr);  // not a number
}

// The queued message is there to show that the failed ones decide the card, and that the notice
// counts only what was resent.
TEST_F(SyncPageTest, OnlineWithFailedMessagesResendsThemAllAndSaysHowMany) {
  openWith(true);
  storeOutbox({"q1"}, {"f1", "f2", "f3"});
  Gtk::Widget& views = showViews();
  ASSERT_TRUE(waitFor([&] { return findByText(&views, "3 tin gửi không thành công") != nullptr; }));
  // One tile shows both counts, 1 queued and 3 failed.
  EXPECT_EQ(tileValues(views), (std::vector<std::string>{"Trực tuyến", "1 · 3 lỗi", "0", "—"}));
  ui::installAppTheme(ui::Brightness::dark);
  screenshot("settings-sync-failed-dark");

  ASSERT_TRUE(qv::test::click(*findByName(&views, "Gửi lại tất cả")));
  // The notice says 3 and not 4, because q1 was already in the queue.
  ASSERT_TRUE(waitFor([&] { return findByName(&window(), "Đã đưa 3 tin vào hàng đợi gửi.") != nullptr; }));
  // The worker owns the rows from here (it sends them), so only the notice is certain.
  ui::installAppTheme(ui::Brightness::light);
  screenshot("settings-sync-failed-light");
}

// An action the intent queue gave up, as the account's log holds it: the card says so and where
// to look, the tile counts it; a give-up of two days ago no longer counts.
TEST_F(SyncPageTest, OnlineWithARefusedActionSaysHowManyAndWhereToSeeThem) {
  openWith(true);
  // The session is needed for its cache folder, from which the log folder is derived. The lines
  // have to land in the log that the card reads.
  session::AccountSession* session = fixture().scope->read(session::sessionProvider);
  ASSERT_NE(session, nullptr);
  const fs::path logs = core::logsFolderOf(session->folders().cacheFolder());
  fs::create_directories(logs);
  // Log times are built from microseconds while the clock gives milliseconds, hence the factor of
  // 1000 here and again on ago below.
  const std::int64_t nowMicros = qv::clock().nowMillis() * 1000;
  // The older line is written first, so the file runs forward in time as an appended log does.
  // Only the line from 1 hour ago lies within the 24 hours that count.
  for (const std::int64_t ago : {48 * kHour, kHour}) {
    // The stream is a temporary, so each line is flushed and closed by the end of the statement,
    // before the views are shown. The level, the [intent] tag and the wording make up a give-up
    // line, and changing them could stop it from being counted.
    std::ofstream(logs / "app.log", std::ios::app)
        << core::formatLogTime(core::localDateTimeAt(nowMicros - ago * 1000))
        << " E [intent] mark_read a: server từ chối, bỏ ý định: Không tìm thấy cuộc trò chuyện\n";
  }
  Gtk::Widget& views = showViews();
  ASSERT_TRUE(waitFor([&] { return findByText(&views, "1 thao tác bị máy chủ từ chối") != nullptr; }))
      << testing::PrintToString(tileValues(views));
  EXPECT_EQ(findByText(&views, "Mọi thứ hoạt động bình thường"), nullptr);
  EXPECT_NE(findByText(&views, "1 bị từ chối · xem nhật ký"), nullptr);
  // The button stays at resync, because resending concerns failed messages and there are none
  // here.
  EXPECT_NE(findByName(&views, "Đồng bộ lại"), nullptr);
  ui::installAppTheme(ui::Brightness::light);
  screenshot("settings-sync-refused-light");
}

// The count in the notice comes from the outbox at the moment of the click, not from the figures
// the card last showed.
TEST_F(SyncPageTest, ResendWithNothingFailedSaysNoneAndTellsTheWorkerNothing) {
  openWith(std::nullopt);
  Gtk::Widget& views = showViews();
  ASSERT_TRUE(waitFor([&] { return findByText(&views, "Đang kiểm tra kết nối…") != nullptr; }));
  EXPECT_NE(findByName(&views, "Đồng bộ lại"), nullptr);
  storeOutbox({}, {"f1"});
  // The connection is still unknown, yet one failed message is enough to change the button.
  ASSERT_TRUE(waitFor([&] { return findByName(&views, "Gửi lại tất cả") != nullptr; }));
  sql("DELETE FROM outbox");  // sent meanwhile: nothing is left to resend
  // The click follows the delete without a wait in between, while the button from the earlier
  // figures is still on screen.
  ASSERT_TRUE(qv::test::click(*findByName(&views, "Gửi lại tất cả")));
  ASSERT_TRUE(waitFor([&] { return findByName(&window(), "Đã đưa 0 tin vào hàng đợi gửi.") != nullptr; }));
  // With no row put back in the queue there is nothing for the worker to do, so no request may go
  // out.
  EXPECT_TRUE(sentKinds().empty());
}

// The limit is checked on the switch itself, at 519 and 520, so the window need not be resized.
TEST_F(SyncPageTest, TilesStandInOneRowFrom520PxElseTwoByTwo) {
  openWith(true);
  Gtk::Widget& views = showViews();
  // The tiles are waited for first, because the width switch and the positions below need the
  // views to be laid out.
  ASSERT_TRUE(waitFor([&] { return tileValues(views).size() == 4; }));
  const auto switches = mappedOfType<WidthSwitch>(views);
  ASSERT_EQ(switches.size(), 1u);
  EXPECT_EQ(switches.front()->caseFor(519), 0);  // two rows of two
  EXPECT_EQ(switches.front()->caseFor(520), 1);  // one row
  // The window is wider: one row, each tile but the row's last keeping its gap.
  std::vector<int> tops;
  std::vector<bool> last;
  for (auto* tile : mappedOfType<ui::SyncStatusTile>(views)) {
    int x = 0, y = 0;
    tile->translate_coordinates(views, 0, 0, x, y);
    tops.push_back(y);
    last.push_back(tile->last());
  }
  // A set keeps each distinct top once, so a size of 1 means that all tiles share one row.
  EXPECT_EQ(std::set<int>(tops.begin(), tops.end()).size(), 1u);
  // Exactly one tile may be marked last. With two rows of two, each row would end in one.
  EXPECT_EQ(std::count(last.begin(), last.end(), true), 1);
}

}  // namespace
}  // namespace qv::settings
