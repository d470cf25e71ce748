// The quick search palette in the shell's dialog over a real account: recent conversations,
// titles and messages found without diacritics, the debounce on the manual clock, the keys, and
// screenshots in both themes.
#include <gdk/gdkkeysyms.h>
#include <gtkmm/label.h>

#include <atomic>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/search/search_palette.h"
#include "app/chat/search/search_pieces.h"
#include "app/core/core_desktop_words.h"
#include "app/shell/shell_dialogs.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "tests/app/shell/shell_inbox_test_support.h"
#include "tests/app/shell/shell_main_ui_support.h"

namespace qv::chat {
namespace {

using shell::test::mappedOfType;

// Something of the account's scope to open the palette from.
class Opener : public View {
 protected:
  Gtk::Widget* build() override { return Gtk::make_managed<Gtk::Label>("shell"); }
};

class QuickSearchTest : public shell::test::ShellWindowTest {
 protected:
  void SetUp() override {
    ShellWindowTest::SetUp();
    open();
    // Seven conversations, c1 the most recently active; c7 hidden.
    const char* titles[] = {"Xin chào team", "Nhóm Bán Hàng", "Chị Lan", "Anh Đức", "Kho Hà Nội", "Giao hàng", "Đã ẩn"};
    for (int i = 0; i < 7; ++i) {
      const std::string id = "c" + std::to_string(i + 1);
      sql("INSERT INTO conversations (id, type, title, last_msg_at, last_msg_preview, hidden_at) VALUES (?, 0, ?, ?, ?, ?)",
          {id, std::string(titles[i]), clock_->nowMillis() - (i + 1) * 60'000, "Tin cuối " + id,
           i == 6 ? db::DbValue(std::int64_t{1}) : db::DbValue()});
    }
    opener_ = &showView(Gtk::make_managed<Opener>());
  }
  void TearDown() override {
    // The dialog goes before the account scope it reads.
    if (Gtk::Window* open = dialog()) open->close();
    EXPECT_TRUE(waitFor([&] { return dialog() == nullptr; }));
    ShellWindowTest::TearDown();
  }

  void storeMessage(const std::string& clientId, const std::string& conversation, const std::string& body,
                    std::int64_t at, bool deleted = false) {
    sql("INSERT INTO messages (client_id, conversation_id, seq, sender_id, kind, body, body_norm, status, created_at, "
        "deleted) VALUES (?, ?, ?, 'u2', 0, ?, ?, 2, ?, ?)",
        {clientId, conversation, at, body, core::foldSearchText(body), at, std::int64_t{deleted ? 1 : 0}});
  }

  QuickSearchPalette& openPalette() {
    shell::openQuickSearch(*opener_);
    EXPECT_TRUE(waitFor([&] { return dialog() != nullptr && !mappedOfType<QuickSearchPalette>(*dialog()).empty(); }));
    QuickSearchPalette& palette = *mappedOfType<QuickSearchPalette>(*dialog()).front();
    EXPECT_TRUE(waitFor([&] { return !palette.conversationHits().empty(); })) << "the conversations are read at opening";
    settle();
    return palette;
  }
  Gtk::Window* dialog() {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (w != &window() && w->get_visible() && w->get_title() == "Tìm kiếm") return w;
    }
    return nullptr;
  }
  // Types text into the field, then lets the debounce run out and the search answer.
  void search(QuickSearchPalette& palette, const std::string& text) {
    palette.field().set_text(text);
    settle();
    clock_->advance(QuickSearchPalette::kDebounceMs);
    qv::test::drainContext();
    EXPECT_TRUE(waitFor([&] { return !palette.searching(); }));
    settle();
  }
  std::vector<SearchResultRow*> rows() { return mappedOfType<SearchResultRow>(*dialog()); }
  std::vector<std::string> headers() {
    std::vector<std::string> texts;
    for (auto* header : mappedOfType<SearchSectionHeader>(*dialog())) texts.push_back(header->get_text());
    return texts;
  }
  std::vector<HighlightedExcerpt*> excerpts() { return mappedOfType<HighlightedExcerpt>(*dialog()); }

  Opener* opener_ = nullptr;
};

TEST_F(QuickSearchTest, AnEmptyFieldShowsTheSixMostRecentConversations) {
  QuickSearchPalette& palette = openPalette();
  EXPECT_TRUE(palette.field().has_focus());
  EXPECT_EQ(headers(), std::vector<std::string>{"Gần đây"});
  ASSERT_EQ(rows().size(), 6u);
  EXPECT_EQ(qv::test::accessibleName(*rows().front()), "Xin chào team");
  EXPECT_TRUE(rows().front()->selected()) << "the first entry is highlighted";
  EXPECT_NE(qv::test::findByText(dialog(), "Tin cuối c1"), nullptr);
  EXPECT_NE(qv::test::findByText(dialog(), "1 phút"), nullptr);
  EXPECT_NE(qv::test::findByText(dialog(), "Tìm trên dữ liệu đã lưu ở máy"), nullptr);

  search(palette, "   ");
  EXPECT_EQ(headers(), std::vector<std::string>{"Gần đây"}) << "only blanks count as empty";
  EXPECT_EQ(rows().size(), 6u);
}

TEST_F(QuickSearchTest, MessagesAreFoundWithoutDiacriticsAfterTheDebounce) {
  storeMessage("m1", "c3", "Xin chào chị Lan", clock_->nowMillis() - 5000);
  storeMessage("m2", "c2", "🎉 Gửi anh báo giá tháng này", clock_->nowMillis() - 4000);
  QuickSearchPalette& palette = openPalette();

  palette.field().set_text("xin chao");
  settle();
  EXPECT_EQ(headers(), std::vector<std::string>{"Hội thoại"}) << "titles follow the text at once";
  clock_->advance(QuickSearchPalette::kDebounceMs - 1);
  qv::test::drainContext();
  settle();
  EXPECT_TRUE(palette.messageHits().empty()) << "no search before 120 ms of quiet";
  search(palette, "xin chao");
  EXPECT_EQ(headers(), (std::vector<std::string>{"Hội thoại", "Tin nhắn · 1"}));
  ASSERT_EQ(excerpts().size(), 1u);
  EXPECT_EQ(excerpts()[0]->highlightedTexts(), (std::vector<std::string>{"Xin", "chào"}));
  EXPECT_EQ(rows().size(), 2u);
  EXPECT_EQ(qv::test::accessibleName(*rows()[1]), "Chị Lan") << "the hit's row names its conversation";

  search(palette, "bao gia");
  EXPECT_EQ(headers(), std::vector<std::string>{"Tin nhắn · 1"});
  ASSERT_EQ(excerpts().size(), 1u);
  EXPECT_EQ(excerpts()[0]->highlightedTexts(), (std::vector<std::string>{"báo", "giá"})) << "after the emoji too";
  EXPECT_EQ(excerpts()[0]->get_text(), "🎉 Gửi anh báo giá tháng này");

  search(palette, "abc");
  EXPECT_TRUE(rows().empty());
  EXPECT_NE(qv::test::findByText(dialog(), "Không tìm thấy \"abc\""), nullptr);
}

TEST_F(QuickSearchTest, ASearchOvertakenByTheNextKeystrokeNeverShows) {
  storeMessage("m1", "c3", "Xin chào chị Lan", clock_->nowMillis() - 5000);
  QuickSearchPalette& palette = openPalette();
  db::DbClient& client = fixture().database().client();
  // A read that runs until it is stopped holds the search back on the worker.
  db::DbCancel release;
  auto started = std::make_shared<std::atomic<bool>>(false);
  client.read<std::int64_t>([started](db::DbConnection& db) {
    started->store(true);
    return db.queryFirstInt("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT count(*) FROM n");
  }, {}, release);
  ASSERT_TRUE(waitFor([&] { return started->load(); }));

  palette.field().set_text("xin");
  settle();
  clock_->advance(QuickSearchPalette::kDebounceMs);
  qv::test::drainContext();
  ASSERT_TRUE(palette.searching());
  palette.field().set_text("xin c");
  settle();
  release.cancel();
  // Once a later read of the same kind has answered, the overtaken search has had its turn.
  std::optional<bool> after;
  client.read<std::int64_t>([](db::DbConnection& db) { return db.queryFirstInt("SELECT 1"); },
                            [&](db::DbOutcome<std::int64_t> one) { after = one.ok(); }, db::DbCancel());
  ASSERT_TRUE(waitFor([&] { return after.has_value(); }));
  settle();
  EXPECT_TRUE(palette.messageHits().empty()) << "the answer for \"xin\" is dropped";
  EXPECT_TRUE(palette.searching());

  search(palette, "xin c");
  ASSERT_EQ(palette.messageHits().size(), 1u);
  EXPECT_EQ(palette.messageHits()[0].message.clientId, "m1");
}

TEST_F(QuickSearchTest, DeletedMessagesStayHiddenAndHiddenConversationsAreSearched) {
  storeMessage("gone", "c1", "hẹn gặp lại", clock_->nowMillis() - 3000, true);
  storeMessage("kept", "c7", "hẹn gặp lại nhé", clock_->nowMillis() - 2000);
  storeMessage("lost", "nowhere", "hẹn gặp ở kho", clock_->nowMillis() - 1000);
  QuickSearchPalette& palette = openPalette();
  search(palette, "hen gap");
  std::vector<std::string> found;
  for (const auto& hit : palette.messageHits()) found.push_back(hit.message.clientId);
  EXPECT_EQ(found, (std::vector<std::string>{"lost", "kept"}));
  EXPECT_EQ(headers(), std::vector<std::string>{"Tin nhắn · 2"});
  ASSERT_EQ(rows().size(), 2u);
  EXPECT_EQ(qv::test::accessibleName(*rows()[0]), "Không rõ") << "a conversation that is not stored has no name";
  EXPECT_EQ(qv::test::accessibleName(*rows()[1]), "Đã ẩn");
}

TEST_F(QuickSearchTest, ArrowsWrapAndEnterOpensTheHighlightedConversation) {
  storeMessage("m1", "c5", "Kho đã nhận hàng", clock_->nowMillis() - 1000);
  QuickSearchPalette& palette = openPalette();
  search(palette, "kho");
  ASSERT_EQ(palette.entryCount(), 2u) << "the title Kho Hà Nội, then the message";
  ASSERT_TRUE(qv::test::pressKey(palette.field(), GDK_KEY_Up));
  settle();
  EXPECT_EQ(palette.highlight(), 1) << "up on the first entry highlights the last";
  EXPECT_TRUE(rows()[1]->selected());
  ASSERT_TRUE(qv::test::pressKey(palette.field(), GDK_KEY_Down));
  settle();
  EXPECT_EQ(palette.highlight(), 0) << "down on the last highlights the first";
  ASSERT_TRUE(qv::test::pressKey(palette.field(), GDK_KEY_Down));
  settle();
  palette.field().set_text("kho ");  // an edit resets the highlight
  settle();
  EXPECT_EQ(palette.highlight(), 0);
  ASSERT_TRUE(qv::test::pressKey(palette.field(), GDK_KEY_Down));
  settle();

  WidgetGuard open(*dialog());
  ASSERT_TRUE(qv::test::pressKey(palette.field(), GDK_KEY_Return));
  EXPECT_TRUE(waitFor([&] { return !open.alive() || !dialog(); }));
  EXPECT_EQ(fixture().scope->read(openConversationIdProvider), std::optional<std::string>("c5"))
      << "a message hit opens its conversation";
}

TEST_F(QuickSearchTest, AClickOnARowOpensItsConversationAndEnterWithoutEntriesDoesNothing) {
  QuickSearchPalette& palette = openPalette();
  search(palette, "zzz");
  ASSERT_EQ(palette.entryCount(), 0u);
  ASSERT_TRUE(qv::test::pressKey(palette.field(), GDK_KEY_Return));
  settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(fixture().scope->read(openConversationIdProvider), std::nullopt);

  search(palette, "ban hang");
  ASSERT_EQ(rows().size(), 1u);
  ASSERT_TRUE(qv::test::click(*rows()[0]));
  EXPECT_TRUE(waitFor([&] { return dialog() == nullptr; }));
  EXPECT_EQ(fixture().scope->read(openConversationIdProvider), std::optional<std::string>("c2"));
}

TEST_F(QuickSearchTest, Screenshots) {
  storeMessage("m1", "c3", "Chị gửi em báo giá đơn hàng tháng 3 nhé", clock_->nowMillis() - 120'000);
  storeMessage("m2", "c2", "🎉 Báo giá mới cho khách sỉ đã xong", clock_->nowMillis() - 3'600'000);
  storeMessage("m3", "c6", "Anh xem lại giúp em phần báo giá vận chuyển về Đà Nẵng và Huế trong tuần sau",
               clock_->nowMillis() - 86'400'000);
  window().resize(1100, 760);
  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(theme);
    QuickSearchPalette& palette = openPalette();
    search(palette, "bao gia");
    ASSERT_EQ(palette.messageHits().size(), 3u);
    qv::test::waitForIdle();
    const char* name = theme == ui::Brightness::light ? "quick-search-light" : "quick-search-dark";
    EXPECT_TRUE(qv::test::saveScreenshot(*dialog(), qv::test::screenshotPath(name)));
    WidgetGuard open(*dialog());
    ASSERT_TRUE(qv::test::pressKey(palette.field(), GDK_KEY_Escape));
    EXPECT_TRUE(waitFor([&] { return !open.alive() || dialog() == nullptr; }));
  }
}

}  // namespace
}  // namespace qv::chat
