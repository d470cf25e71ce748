// The controls around the conversation list over a real account in a real window: the offline
// banner and the requeue of failed messages, mark all read with its confirmation, the message
// sync button, strip and dialog against the scripted server's chat model, and the cache warmed
// when the pointer enters a row.
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/conversations/conversations_list_panel.h"
#include "app/chat/conversations/conversations_mark_all_read.h"
#include "app/chat/conversations/conversations_menu.h"
#include "app/chat/conversations/conversations_offline_banner.h"
#include "app/chat/conversations/conversations_sync_controls.h"
#include "app/chat/conversations/conversations_sync_dialog.h"
#include "app/chat/conversations/conversations_sync_progress.h"
#include "app/chat/conversations/conversations_tile.h"
#include "app/chat/conversations/conversations_warm_cache.h"
#include "app/chat/sync/chat_state_caches.h"
#include "app/chat/sync/chat_state_list.h"
#include "app/session/session_holders.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "tests/app/chat/conversations/conversations_test_support.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::chat {
namespace {

using core::ConversationFilter;
using qv::test::findByName;
using qv::test::findByText;
using test::findWidget;

// The three outbox rows share this payload; what tells them apart is their queue columns, not
// their content.
const std::string kTextPayload = R"({"kind":"text","body":"chào","reply_to":null,"attachments":[]})";

class ListControlsTest : public shell::test::ShellWindowTest {
 protected:
  ListControlsTest() : shell::test::ShellWindowTest(360, 640) {}
  // The offline banner's and the sync button's spinners would keep frames coming, so waiting for
  // an idle screen would always run to its limit.
  void SetUp() override {
    shell::test::ShellWindowTest::SetUp();
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
  }
  void TearDown() override {
    // The setting belongs to the whole process, so it is switched back on for the tests that run
    // after this one.
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", TRUE, nullptr);
    shell::test::ShellWindowTest::TearDown();
  }

  // The panel belongs to the managed host in the window, so the reference is good for as long as
  // that view stays there.
  ConversationListPanel& showPanel() { return *showView(Gtk::make_managed<test::PanelHost>(true)).panel; }
  // The visible window other than the test's own with that accessible name, or none.
  Gtk::Window* dialogNamed(const std::string& name) {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (w != &window() && w->get_visible() && qv::test::accessibleName(*w) == name) return w;
    }
    return nullptr;
  }
  Gtk::Window* confirmDialog() {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      // The dialog is recognised by its question, and a hidden window does not count, so waiting
      // for a null result means waiting until the dialog is off the screen.
      if (w != &window() && w->get_visible() && findByText(w, "Đánh dấu đã đọc tất cả?")) return w;
    }
    return nullptr;
  }
  // Runs the query through the database client and waits for its callback to bring the value. A
  // query that fails leaves the value empty: the wait then runs out, the expectation fails and a
  // default T comes back, so T must be default-constructible.
  template <class T>
  T read(std::function<T(db::DbConnection&)> query) {
    std::optional<T> value;
    fixture().database().client().run<T>(std::move(query), [&](db::DbOutcome<T> outcome) {
      if (outcome.ok()) value = outcome.take();
    });
    EXPECT_TRUE(waitFor([&] { return value.has_value(); }));
    return value.value_or(T{});
  }
  // Gives each queued intent of that kind as its target, a space and its payload, for example c
  // {"seq":5}. Sorting by target keeps the expected lists independent of the order in which the
  // intents were queued.
  std::vector<std::string> intents(const std::string& kind) {
    return read<std::vector<std::string>>([kind](db::DbConnection& db) {
      std::vector<std::string> out;
      for (const auto& row : db.query("SELECT target, payload FROM pending_intents WHERE kind = ? ORDER BY target", {kind})) {
        out.push_back(row.text("target").value_or("") + " " + row.text("payload").value_or(""));
      }
      return out;
    });
  }
  // The server takes the read and unread marks without answering, so they stay queued where the
  // test reads them; everything else is answered, so no sync stays running.
  void storeUnreadRows() {
    fixture().server.script(
        Json::array({{{"path", "/api/v1/app/api-chat"}, {"action", "mark_as_read"}, {"silent", true}},
                     {{"path", "/api/v1/app/api-chat"}, {"action", "update_conversation_settings"}, {"silent", true}}}));
    // Each row has its part: a and c are plainly behind, b has a read mark (9) beyond its newest
    // message (7), and d has nothing unread, so it must be left out of the count and of the marks.
    sql("INSERT INTO conversations (id, type, title, last_msg_at, unread_count, max_seq, last_read_seq) VALUES "
        "('a', 0, 'An', 300, 2, 12, 10), ('b', 1, 'Nhóm Bình', 200, 1, 7, 9), ('c', 2, 'Khách Chi', 100, 4, 5, 1), "
        "('d', 0, 'Dũng', 50, 0, 3, 3)");
  }
};

// ---- Offline banner and requeue

TEST_F(ListControlsTest, OfflineWithTwoQueuedAndOneFailedTheBannerCountsThreeAndTheRequeueNamesOne) {
  // The connection state is overridden as known and down from the start; an empty optional would
  // mean unknown, which shows no banner.
  open(shell::test::localMillis(2026, 3, 15, 10, 45),
       {override(session::serverConnectedProvider, std::optional<bool>(false))});
  // The sender never gets an answer, so the requeued row stays as the requeue left it.
  fixture().server.script(Json::array({{{"path", "/api/v1/app/api-chat"}, {"action", "send_message"}, {"silent", true}}}));
  sql("INSERT INTO conversations (id, type, title) VALUES ('a', 0, 'An')");
  ConversationListPanel& panel = showPanel();
  auto* banner = findWidget<OfflineBanner>(&panel);
  ASSERT_NE(banner, nullptr);
  // With nothing waiting to be sent, the banner has a sentence without a number.
  EXPECT_TRUE(waitFor([&] { return findByText(&panel, "Đang kết nối lại… vẫn xem và soạn tin được.") != nullptr; }));
  EXPECT_TRUE(banner->open());

  // Message status 0 is sending and 1 is failed. The outbox rows below match: q1 and q2 are
  // pending, f1 has given up after 8 attempts, and the banner adds them up to 3.
  sql("INSERT INTO messages (client_id, conversation_id, sender_id, kind, status, created_at) VALUES "
      "('q1', 'a', '1', 0, 0, 1), ('q2', 'a', '1', 0, 0, 2), ('f1', 'a', '1', 0, 1, 3)");
  // The queued rows wait far ahead, so the worker leaves them alone.
  sql("INSERT INTO outbox (client_id, conversation_id, payload, attempts, next_retry_at, state, last_error, created_at) "
      "VALUES ('q1', 'a', ?, 1, 9000000000000000, 0, NULL, 1), ('q2', 'a', ?, 2, 9000000000000000, 0, NULL, 2), "
      "('f1', 'a', ?, 8, NULL, 1, 'http: 500', 3)",
      {kTextPayload, kTextPayload, kTextPayload});
  ASSERT_TRUE(waitFor([&] { return findByText(&panel, "Đang kết nối lại… 3 tin sẽ tự gửi khi có mạng.") != nullptr; }));
  qv::test::waitForFrame(window());
  settle();
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("offline-banner-light"));

  requeueFailedWithNotice(panel);
  EXPECT_TRUE(waitFor([&] { return findByName(&panel, "Đã đưa 1 tin vào hàng đợi gửi.") != nullptr; }));
  // Five columns are packed into one string so that a single comparison covers them. Before the
  // requeue f1 would read "81101": 8 attempts, no retry time, state 1, an error present, message
  // status 1.
  const std::string row = read<std::string>([](db::DbConnection& db) {
    const auto rows = db.query(
        "SELECT o.attempts, o.next_retry_at IS NULL AS due, o.state, o.last_error IS NULL AS clean, m.status "
        "FROM outbox o JOIN messages m ON m.client_id = o.client_id WHERE o.client_id = 'f1'");
    // Had the row left the outbox, the comparison would fail with this word instead of reading
    // past the end of an empty result.
    if (rows.empty()) return std::string("gone");
    const auto& r = rows[0];
    return std::to_string(*r.integer("attempts")) + std::to_string(*r.integer("due")) +
           std::to_string(*r.integer("state")) + std::to_string(*r.integer("clean")) + std::to_string(*r.integer("status"));
  });
  EXPECT_EQ(row, "01010") << "attempts 0, due now, pending, no error, message sending";
  // The total stays at 3, because f1 has moved from the failed ones to the pending ones and both
  // are counted.
  EXPECT_TRUE(waitFor([&] { return findByText(&panel, "Đang kết nối lại… 3 tin sẽ tự gửi khi có mạng.") != nullptr; }));

  // Nothing failed any more: nothing changes and the notice says 0.
  requeueFailedWithNotice(panel);
  EXPECT_TRUE(waitFor([&] { return findByName(&panel, "Đã đưa 0 tin vào hàng đợi gửi.") != nullptr; }));
}

TEST_F(ListControlsTest, NoBannerWhileTheConnectionIsUpOrNotKnownYet) {
  // The empty optional stands for a state not known yet. It must not be treated like false, or the
  // banner would flash up at each start.
  for (std::optional<bool> connected : {std::optional<bool>(true), std::optional<bool>()}) {
    SCOPED_TRACE(connected ? "up" : "unknown");
    open(shell::test::localMillis(2026, 3, 15, 10, 45), {override(session::serverConnectedProvider, connected)});
    ConversationListPanel& panel = showPanel();
    auto* banner = findWidget<OfflineBanner>(&panel);
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->open());
    // The view leaves the window before the fixture whose scope it reads is destroyed. The reset
    // then lets the next pass open an account of its own with the other state.
    window().remove();
    settle();
    fixture_.reset();
  }
}

// ---- Mark all read

TEST_F(ListControlsTest, TheQuestionNamesTheCountAndWhetherTheListIsFiltered) {
  // The flag adds the words that limit the count to the filtered list, so the user is not led to
  // think that conversations outside it are marked too.
  EXPECT_EQ(markAllReadQuestion(3, true), "3 hội thoại chưa đọc trong danh sách đang lọc sẽ được đánh dấu đã đọc.");
  EXPECT_EQ(markAllReadQuestion(2, false), "2 hội thoại chưa đọc sẽ được đánh dấu đã đọc.");
}

TEST_F(ListControlsTest, MarkingAllReadUnderTheUnreadTabAsksThenQueuesOneMarkReadPerConversation) {
  open();
  storeUnreadRows();
  Scope& scope = *fixture().scope;
  ConversationListPanel& panel = showPanel();
  scope.set(conversationFilterProvider, ConversationFilter::unread);
  // This counts conversations, not messages: a, b and c make 3, although their unread messages add
  // up to 7.
  ASSERT_TRUE(waitFor([&] { return scope.read(listedUnreadCountProvider) == 3; }));
  EXPECT_TRUE(conversationListFiltered(scope));

  Gtk::Widget* button = nullptr;
  ASSERT_TRUE(waitFor([&] { return (button = findByName(&panel, "Đánh dấu đã đọc tất cả")) != nullptr; }));
  // Cancelling writes nothing.
  ASSERT_TRUE(qv::test::click(*button));
  Gtk::Window* dialog = nullptr;
  ASSERT_TRUE(waitFor([&] { return (dialog = confirmDialog()) != nullptr; }));
  EXPECT_NE(findByText(dialog, "3 hội thoại chưa đọc trong danh sách đang lọc sẽ được đánh dấu đã đọc."), nullptr);
  ASSERT_TRUE(qv::test::click(*findByText(dialog, "Huỷ")));
  ASSERT_TRUE(waitFor([&] { return confirmDialog() == nullptr; }));
  // A write set off by mistake would arrive later, so it gets time to land before the queue is
  // found empty.
  settle();
  EXPECT_TRUE(intents("mark_read").empty());

  // An opposite intent for b is queued beforehand, to show that marking all read leaves it alone,
  // unlike the menu entry for a single conversation.
  sql("INSERT INTO pending_intents (kind, target, payload, created_at) VALUES ('mark_unread', 'b', '{}', 1)");
  ASSERT_TRUE(qv::test::click(*findByName(&panel, "Đánh dấu đã đọc tất cả")));
  ASSERT_TRUE(waitFor([&] { return (dialog = confirmDialog()) != nullptr; }));
  ASSERT_TRUE(qv::test::click(*findByText(dialog, "Đã đọc tất cả")));
  ASSERT_TRUE(waitFor([&] { return intents("mark_read").size() == 3; }));
  // Each payload carries the conversation's newest sequence number. For b that is 7, even though
  // its stored read mark is already 9.
  EXPECT_EQ(intents("mark_read"), (std::vector<std::string>{"a {\"seq\":12}", "b {\"seq\":7}", "c {\"seq\":5}"}));
  EXPECT_EQ(intents("mark_unread").size(), 1u) << "a queued mark-unread stays";
  // Each conversation becomes its id, its unread count and its read mark run together: a with 0
  // unread and mark 12 gives "a012". For b the higher of 9 and 7 stays, hence "b09".
  const std::string marks = read<std::string>([](db::DbConnection& db) {
    std::string out;
    for (const auto& r : db.query("SELECT id, unread_count, last_read_seq FROM conversations ORDER BY id")) {
      out += r.text("id").value_or("") + std::to_string(*r.integer("unread_count")) +
             std::to_string(*r.integer("last_read_seq")) + " ";
    }
    return out;
  });
  EXPECT_EQ(marks, "a012 b09 c05 d03 ") << "the read mark never moves back";
  // With no unread conversation left in the list, the button itself goes away.
  EXPECT_TRUE(waitFor([&] { return findByName(&panel, "Đánh dấu đã đọc tất cả") == nullptr; }));
}

TEST_F(ListControlsTest, TheMenuMarksOneConversationReadAndDropsItsQueuedMarkUnread) {
  open();
  storeUnreadRows();
  sql("INSERT INTO pending_intents (kind, target, payload, created_at) VALUES ('mark_unread', 'c', '{}', 1)");
  ConversationListPanel& panel = showPanel();
  VirtualList* list = nullptr;
  // The list builds widgets for rows as it needs them, so the test waits until all four
  // conversations have one. Each row is then a tile, which the unchecked cast below relies on.
  ASSERT_TRUE(waitFor([&] { return (list = panel.body().list()) && list->rowsWithWidgets().size() == 4; }));
  Gtk::MenuItem* entry = nullptr;
  for (std::size_t i : list->rowsWithWidgets()) {
    auto* tile = static_cast<ConversationTile*>(list->widgetFor(i));
    if (tile->row().id != "c") continue;
    // The menu is built from the tile and searched without being popped up, so its entry is
    // activated directly rather than clicked.
    for (Gtk::Widget* item : buildConversationMenu(*tile, tile->row())->get_children()) {
      if (qv::test::accessibleName(*item) == "Đánh dấu đã đọc") entry = dynamic_cast<Gtk::MenuItem*>(item);
    }
  }
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(entry->get_sensitive());
  entry->activate();
  ASSERT_TRUE(waitFor([&] { return intents("mark_read").size() == 1; }));
  EXPECT_EQ(intents("mark_read"), (std::vector<std::string>{"c {\"seq\":5}"}));
  // Reading a single conversation cancels the queued mark-unread for it; left in the queue, it
  // could undo the read mark on the server.
  EXPECT_TRUE(intents("mark_unread").empty());
}

// ---- Sync controls

TEST_F(ListControlsTest, TheStripShowsTheRunningSentenceAndTheAmberFailureUntilClosed) {
  open();
  ConversationListPanel& panel = showPanel();
  auto* strip = findWidget<MessageSyncProgressStrip>(&panel);
  ASSERT_NE(strip, nullptr);
  EXPECT_FALSE(strip->open());
  std::shared_ptr<SyncProgressNotifier> sync = fixture().scope->read(syncProgressProvider);
  // The state is set by hand, so no server takes part. The numbers reappear in the sentence: 3 of
  // 100 conversations and 120 messages.
  sync->state().set(SyncProgress{SyncStage::messages, 3, 100, 120, 0, 0, std::nullopt});
  EXPECT_TRUE(waitFor([&] { return findByText(&panel, "Đang tải tin nhắn… 3/100 hội thoại · 120 tin") != nullptr; }));
  EXPECT_TRUE(strip->open());
  EXPECT_NE(findByName(&panel, "Đang đồng bộ tin nhắn…"), nullptr) << "the sync button spins";

  sync->state().set(SyncProgress{SyncStage::failed, 3, 100, 120, 0, 0, std::string("Hết giờ")});
  ASSERT_TRUE(waitFor([&] { return findByText(&panel, "Hết giờ") != nullptr; }));
  // After the failure the button has its resting name again, so another sync can be started while
  // the strip still shows the error.
  EXPECT_NE(findByName(&panel, "Đồng bộ tin nhắn"), nullptr);
  Gtk::Widget* close = findByName(strip, "Đóng");
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(qv::test::click(*close));
  EXPECT_TRUE(waitFor([&] { return !strip->open(); }));
  // Closing clears the shared progress itself instead of just hiding the strip, so other readers
  // of that state see no failure either.
  EXPECT_EQ(sync->state().value(), std::nullopt);
}

TEST_F(ListControlsTest, TheStatusLineSaysWhenTheLastManualSyncRan) {
  const std::int64_t now = shell::test::localMillis(2026, 3, 15, 10, 45);
  const std::string note = "Tin mới về tức thì qua kết nối realtime; dùng khi thấy thiếu tin. ";
  EXPECT_EQ(messageSyncStatusText(std::nullopt, std::nullopt, now), note + "Chưa đồng bộ thủ công.");
  // Five times 60,000 ms is five minutes before the given now; passing the clock in keeps the
  // sentence the same on every run.
  EXPECT_EQ(messageSyncStatusText(std::nullopt, now - 5 * 60'000, now), note + "Lần gần nhất: 5 phút trước.");
  // A running sync takes precedence: its sentence replaces both the note and the last time, though
  // a last time is given here.
  EXPECT_EQ(messageSyncStatusText(SyncProgress{SyncStage::messages, 1, 2, 3, 0, 0, std::nullopt}, now, now),
            "Đang tải tin nhắn… 1/2 hội thoại · 3 tin");
}

TEST_F(ListControlsTest, SyncingFromTheDialogTakesTheRecentConversationsAndStopEndsTheRun) {
  // There must be more conversations than the recent choice takes. With 100 or fewer, the total
  // would be the same with or without the limit.
  Json conversations = Json::array();
  for (int i = 0; i < 120; ++i) {
    conversations.push_back({{"id", "c" + std::to_string(i)}, {"type", "direct"}, {"name", "Hội thoại " + std::to_string(i)},
                             {"updated_at", "2026-03-15 08:00:00"}, {"last_message_at", "2026-03-15 08:00:00"}});
  }
  open();
  fixture().server.setChatModel({{"conversations", conversations}, {"messages", Json::object()}});
  ConversationListPanel& panel = showPanel();
  // Each page of messages comes slowly from here on, so the run is still going when it is stopped;
  // the catch-up that opening the account ran before is not slowed.
  fixture().server.script(Json::array({{{"path", "/api/v1/app/api-chat"}, {"action", "get_messages"}, {"delayMs", 300}}}));
  ASSERT_TRUE(qv::test::click(*findByName(&panel, "Đồng bộ tin nhắn")));
  Gtk::Window* dialog = nullptr;
  ASSERT_TRUE(waitFor([&] { return (dialog = dialogNamed("Đồng bộ tin nhắn")) != nullptr; }));
  ASSERT_TRUE(qv::test::click(*findByName(dialog, "Đồng bộ")));
  std::shared_ptr<SyncProgressNotifier> sync = fixture().scope->read(syncProgressProvider);
  // The recent choice: of the 120 stored conversations the messages of 100 are fetched.
  ASSERT_TRUE(waitFor([&] {
    // The progress is empty until the run starts, so it is checked before it is read; a total
    // above 0 shows that the conversations to fetch have been chosen.
    const auto& p = sync->state().value();
    return p && p->stage == SyncStage::messages && p->total > 0;
  }));
  EXPECT_EQ(sync->state().value()->total, kFullSyncRecent);
  // The expected text is worked out anew on every poll, because the counts keep moving while the
  // run goes on.
  EXPECT_TRUE(waitFor([&] { return findByText(dialog, sync->state().value()->statusText()) != nullptr; }));
  ASSERT_TRUE(qv::test::click(*findByName(dialog, "Dừng")));
  ASSERT_TRUE(waitFor([&] { return findByText(dialog, "Đã dừng đồng bộ") != nullptr; }));
  // Stopping leaves a cancelled state behind rather than an empty one, and the dialog stays open
  // with its result until "Xong" is clicked.
  EXPECT_EQ(sync->state().value()->stage, SyncStage::cancelled);
  ASSERT_TRUE(qv::test::click(*findByName(dialog, "Xong")));
  EXPECT_TRUE(waitFor([&] { return dialogNamed("Đồng bộ tin nhắn") == nullptr; }));
}

// ---- Warming the message cache

TEST_F(ListControlsTest, WarmingFillsTheCachesOnceWithTheLatestPageAndItsAttachments) {
  open();
  sql("INSERT INTO conversations (id, type, title) VALUES ('a', 0, 'An')");
  // Kind 0 is text, 1 a picture and 6 a system message, one of each, so the choice of which
  // attachments to read can be seen.
  sql("INSERT INTO messages (client_id, conversation_id, sender_id, kind, status, created_at, seq) VALUES "
      "('t1', 'a', 'u2', 0, 2, 1, 1), ('i1', 'a', 'u2', 1, 2, 2, 2), ('s1', 'a', 'u2', 6, 2, 3, 3)");
  // x2 hangs on the text message t1 on purpose: it must be missing from the cache, while x1 of the
  // picture i1 is there.
  sql("INSERT INTO attachments (id, message_id, conversation_id, kind) VALUES ('x1', 'i1', 'a', 0), ('x2', 't1', 'a', 0)");
  Scope& scope = *fixture().scope;
  std::shared_ptr<MessageListCaches> caches = scope.read(messageListCachesProvider);
  warmConversationCache(scope, "a");
  // The attachments are waited for and the messages are then checked at once, so the message page
  // has to be in the cache by the time the attachments are.
  ASSERT_TRUE(waitFor([&] { return caches->attachments("a") != nullptr; }));
  ASSERT_NE(caches->messages("a"), nullptr);
  EXPECT_EQ(caches->messages("a")->size(), 3u);
  // Only the picture message's attachments are read: text and system messages carry none.
  const AttachmentsByMessage& attachments = *caches->attachments("a");
  ASSERT_EQ(attachments.size(), 1u);
  EXPECT_EQ(attachments.begin()->first, "i1");

  // A conversation already cached is not read again.
  sql("INSERT INTO messages (client_id, conversation_id, sender_id, kind, status, created_at, seq) VALUES "
      "('t2', 'a', 'u2', 0, 2, 4, 4)");
  warmConversationCache(scope, "a");
  settle();
  // Four messages are stored by now. A second read would have brought t2 in, so a size still at 3
  // shows that the cached page was kept.
  EXPECT_EQ(caches->messages("a")->size(), 3u);
}

}  // namespace
}  // namespace qv::chat
