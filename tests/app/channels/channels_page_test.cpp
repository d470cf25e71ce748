// The channels section as the shell shows it, in a real window over a real account against the
// scripted server: the list with its tiles, chips, search and both modes, its empty and failed
// states, the section switch and the way into a channel's page and back.
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include "app/ai/platform/pieces/pieces_channel_list.h"
#include "app/channels/channels_list.h"
#include "app/channels/channels_state.h"
#include "app/channels/channels_ui_channel_card.h"
#include "app/channels/channels_ui_channel_row.h"
#include "app/channels/channels_ui_page.h"
#include "app/channels/settings/channel_settings_ui_page.h"
#include "app/channels/channels_ui_summary_tiles.h"
#include "app/ui_kit/ui_kit_column_row.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/channels/channels_test_support.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::channels {
namespace {

using qv::test::click;
using qv::test::findByText;
using shell::test::mappedOfType;
using test::channelRule;

// Puts the page into a window, drives it with clicks and typed text, and checks both the widgets
// on show and the values its providers hold. Widgets are looked up by type or name among the
// mapped ones, so a page that has been left no longer counts. A changed answer has to be scripted
// before the load that should receive it. After an input or a reload the window has to settle
// before its widgets are read, which tap(), reload() and open() do themselves.
class ChannelsPageTest : public shell::test::ShellUiTest {
 protected:
  // The first load finishes inside this call, so a test that wants another first answer scripts it
  // beforehand. The scope is set before the page is shown. The host and page are managed by their
  // containers, and the two members only point at them.
  void open() {
    host_ = Gtk::make_managed<ui::MessageBarHost>();
    page_ = Gtk::make_managed<ChannelsPage>();
    page_->setScope(&scope());
    host_->add(*page_);
    show(*host_);
    settle();
    finishLoads();
  }
  // The order matters: the answers arrive first, then the window settles with the widgets built
  // from them.
  void finishLoads() {
    shell::test::finishLoads(fixture_);
    settle();
  }
  // The fixture's answer changed by edit, as the server's next "list".
  void answerList(const std::function<void(Json&)>& edit) {
    // Starts from the last loaded answer, so edits add up: once a test has erased the summary, its
    // next edit begins without one. The list must have loaded, as the value is dereferenced.
    Json answer = *scope().read(channelListProvider).value;
    edit(answer);
    fixture_.server.script(Json::array({channelRule("list", answer)}));
    reload();
  }
  void reload() {
    reloadChannelList(scope());
    finishLoads();
  }
  // Sorted, so tests compare which channels are shown and not their order. It finds cards only, so
  // it is empty in the list mode, where rows are shown.
  std::vector<int> cardIds() {
    std::vector<int> ids;
    for (ChannelCard* card : mappedOfType<ChannelCard>(*host_)) ids.push_back(card->channel().value("id", 0));
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // Returns a reference and so needs some widget even when nothing matches: it records the failure
  // and hands back the host, which lets the test run on.
  Gtk::Widget& named(const std::string& name) {
    for (Gtk::Widget* w : mappedOfType<Gtk::Widget>(*host_)) {
      if (w->get_name() == name) return *w;
    }
    ADD_FAILURE() << "no " << name;
    return *host_;
  }
  // Like named(), but a missing widget is an ordinary answer here, which lets tests check that
  // something is gone.
  bool showsNamed(const std::string& name) {
    for (Gtk::Widget* w : mappedOfType<Gtk::Widget>(*host_)) {
      if (w->get_name() == name) return true;
    }
    return false;
  }
  void tap(const std::string& name) {
    ASSERT_TRUE(click(named(name))) << name;
    settle();
  }
  bool shows(const std::string& text) { return findByText(host_, text) != nullptr; }
  static Json failedList() {
    return Json{{"path", "/api/v1/app/api-channel"}, {"action", "list"}, {"status", 500},
                {"body", {{"status", "error"}, {"message", "Máy chủ bận"}}}};
  }
  // at(0) throws when no search box is mapped, where plain indexing would be undefined.
  Gtk::Entry& search() { return mappedOfType<ui::SearchBox>(*host_).at(0)->entry(); }

  ui::MessageBarHost* host_ = nullptr;
  ChannelsPage* page_ = nullptr;
};

TEST_F(ChannelsPageTest, TheListShowsTilesChipsAndCardsInBothModes) {
  open();
  EXPECT_EQ(cardIds(), (std::vector<int>{101, 102, 103, 104, 105}));
  for (const char* text : {"Kênh kết nối", "Tổng kênh", "Đang hoạt động", "AI đang trả lời", "Cần xử lý", "Mọi nền tảng"}) {
    EXPECT_TRUE(shows(text)) << text;
  }
  // "Mọi nền tảng" counts the channels; the platforms follow in the answer's order.
  EXPECT_NE(findByText(&named("channel-chip-all"), "5"), nullptr);
  for (const char* platform : {"zalo", "facebook", "telegram", "website", "whatsapp"}) {
    EXPECT_TRUE(showsNamed(std::string("channel-chip-") + platform)) << platform;
  }
  // Cards are 250 px high in columns of at most 360 px, 14 px apart.
  std::vector<ChannelCard*> cards = mappedOfType<ChannelCard>(*host_);
  ASSERT_FALSE(cards.empty());
  EXPECT_EQ(cards[0]->get_allocated_height(), 250);
  EXPECT_LE(cards[0]->get_allocated_width(), 360);
  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(theme);
    settle();
    screenshot(std::string("channels-grid-") + (theme == ui::Brightness::light ? "light" : "dark"));
  }
  // The next screenshot is named light, so the theme goes back before it is taken.
  ui::installAppTheme(ui::Brightness::light);

  // segment(false) is the list side: after the click the grid mode reads false and five rows stand
  // in place of the cards.
  ASSERT_TRUE(click(mappedOfType<ai::ViewModeSwitch>(*host_).at(0)->segment(false)));
  settle();
  EXPECT_TRUE(mappedOfType<ChannelCard>(*host_).empty());
  EXPECT_EQ(mappedOfType<ChannelRow>(*host_).size(), 5u);
  EXPECT_FALSE(scope().read(channelGridModeProvider));
  screenshot("channels-list-light");
}

// The filters narrow each other: attention leaves 102 and 103, and facebook on top of it leaves
// 102. A tile stays chosen when tapped again, while a chip lets go.
TEST_F(ChannelsPageTest, TilesChipsAndWordsFilterTogether) {
  open();
  tap("channel-summary-attention");
  EXPECT_EQ(cardIds(), (std::vector<int>{102, 103}));
  tap("channel-summary-attention");  // the chosen tile again leaves the filter
  EXPECT_EQ(scope().read(channelStatusFilterProvider), "attention");
  tap("channel-chip-facebook");
  EXPECT_EQ(cardIds(), (std::vector<int>{102}));
  tap("channel-chip-facebook");  // the chosen chip again clears the platform
  EXPECT_EQ(cardIds(), (std::vector<int>{102, 103}));
  // Needed before the search: channel 101 is not among those that need attention, so with that
  // tile still chosen the words would find nothing.
  tap("channel-summary-all");
  ASSERT_TRUE(qv::test::typeText(search(), "ban 0909"));
  settle();
  EXPECT_EQ(cardIds(), (std::vector<int>{101}));
  ASSERT_TRUE(qv::test::typeText(search(), "khong co"));
  settle();
  EXPECT_TRUE(shows("Không có kênh phù hợp"));
  EXPECT_TRUE(shows("Thử bỏ bớt bộ lọc."));
}

TEST_F(ChannelsPageTest, AChosenPlatformThatLeftTheAnswerKeepsFilteringUntilEveryPlatform) {
  open();
  tap("channel-chip-whatsapp");
  EXPECT_EQ(cardIds(), (std::vector<int>{105}));
  answerList([](Json& answer) {
    answer["platform_counts"].erase("whatsapp");
    // The last channel is 105, the WhatsApp one, so the channel leaves together with its count.
    answer["channels"].erase(answer["channels"].size() - 1);
  });
  EXPECT_FALSE(showsNamed("channel-chip-whatsapp"));
  // The platform filter outlives its chip; had it been dropped, the four remaining channels would
  // show.
  EXPECT_TRUE(shows("Không có kênh phù hợp"));
  // The WhatsApp chip is no longer there to be tapped again, so this chip is the way to clear the
  // platform.
  tap("channel-chip-all");
  EXPECT_EQ(cardIds(), (std::vector<int>{101, 102, 103, 104}));
}

TEST_F(ChannelsPageTest, TheBodyStatesOfTheAnswer) {
  open();
  // Without a summary the four tiles read "–".
  answerList([](Json& answer) { answer.erase("summary"); });
  for (const char* tile : {"all", "active", "ai", "attention"}) {
    EXPECT_NE(findByText(&named(std::string("channel-summary-") + tile), "–"), nullptr) << tile;
  }
  answerList([](Json& answer) {
    answer["channels"] = Json::array();
    answer["platform_counts"] = Json::object();
  });
  EXPECT_TRUE(shows("Chưa có kênh nào"));
  EXPECT_TRUE(shows("Thêm kết nối đầu tiên"));
  // An answer without channels counts as 0, unlike the missing summary above, which shows a dash.
  EXPECT_NE(findByText(&named("channel-chip-all"), "0"), nullptr);

  // A failed reload keeps what the last answer showed.
  fixture_.server.script(Json::array({failedList()}));
  reload();
  EXPECT_TRUE(shows("Chưa có kênh nào"));
  EXPECT_NE(findByText(&named("channel-chip-all"), "0"), nullptr);
}

TEST_F(ChannelsPageTest, AFirstReadThatFailsOffersToTryAgain) {
  fixture_.server.script(Json::array({failedList()}));
  open();
  EXPECT_TRUE(shows("Không tải được danh sách kênh"));
  for (const char* tile : {"all", "active", "ai", "attention"}) {
    EXPECT_NE(findByText(&named(std::string("channel-summary-") + tile), "–"), nullptr) << tile;
  }
  // An empty script removes the failing rule, so the retry gets the fixture's own answer.
  fixture_.server.script(Json::array());
  Gtk::Widget* again = findByText(host_, "Thử lại");
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(click(*again));
  finishLoads();
  EXPECT_EQ(cardIds(), (std::vector<int>{101, 102, 103, 104, 105}));
}

TEST_F(ChannelsPageTest, NarrowWindowsShortenTheSwitchAndHalveTheTileRow) {
  open();
  EXPECT_TRUE(shows("Kênh nhắn tin"));
  EXPECT_TRUE(shows("AI & Ứng dụng"));
  // The labels change between 999 and 1000 px: one pixel below they are short, at 1000 they are
  // full again.
  sizeTo(999, 840);
  EXPECT_FALSE(shows("Kênh nhắn tin"));
  EXPECT_TRUE(shows("Kênh"));
  EXPECT_TRUE(shows("AI"));
  sizeTo(1000, 840);
  EXPECT_TRUE(shows("Kênh nhắn tin"));
  auto& tiles = *mappedOfType<ui::ColumnRow>(named("channel-summary-tiles")).at(0);
  // Counts a new row whenever y differs from the place before, so it relies on the places coming
  // row by row. Starting from -1 makes a first row at y 0 count.
  const auto rowsOf = [](const std::vector<ui::ColumnRow::Place>& places) {
    int rows = 0, top = -1;
    for (const auto& place : places) {
      if (place.y != top) ++rows, top = place.y;
    }
    return rows;
  };
  EXPECT_EQ(rowsOf(tiles.layoutFor(759)), 2);
  // Two columns share the width less one 12 px gap: (759 - 12) / 2 is 373 in whole pixels. At 760
  // four columns leave three gaps, and (760 - 36) / 4 is 181.
  EXPECT_EQ(tiles.layoutFor(759)[0].width, (759 - 12) / 2);
  EXPECT_EQ(rowsOf(tiles.layoutFor(760)), 1);
  EXPECT_EQ(tiles.layoutFor(760)[0].width, (760 - 36) / 4);
}

TEST_F(ChannelsPageTest, TheSectionSideAndAChannelsPageComeAndGoWhileTheFiltersStartAfresh) {
  open();
  ASSERT_TRUE(click(*findByText(host_, "AI & Ứng dụng")));
  // Settles within the wait, so a page change that needs several turns is allowed for.
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return !mappedOfType<ChannelsAiHub>(*host_).empty(); }));
  EXPECT_EQ(scope().read(channelsSectionProvider), "ai");
  // Looked up inside the hub, so the click goes to the switch of the side now on show.
  ASSERT_TRUE(click(*findByText(&named("channels-ai-hub"), "Kênh nhắn tin")));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return !mappedOfType<ChannelCard>(*host_).empty(); }));

  ASSERT_TRUE(click(mappedOfType<ai::ViewModeSwitch>(*host_).at(0)->segment(false)));
  settle();
  ASSERT_TRUE(qv::test::typeText(search(), "zalo"));
  settle();
  // Fatal, because the next line opens the first row and needs it to be the Zalo channel.
  ASSERT_EQ(mappedOfType<ChannelRow>(*host_).size(), 1u);
  ASSERT_TRUE(click(*findByText(mappedOfType<ChannelRow>(*host_).at(0), "Zalo Bán Hàng")));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return !mappedOfType<ChannelSettingsPage>(*host_).empty(); }));
  EXPECT_EQ(scope().read(selectedChannelIdProvider), std::optional<std::string>("101"));
  // The section side does not close an open channel.
  scope().set(channelsSectionProvider, std::string("ai"));
  settle();
  EXPECT_FALSE(mappedOfType<ChannelSettingsPage>(*host_).empty());
  // Put back so that leaving the channel's page leads to the list, whose rows are awaited next.
  scope().set(channelsSectionProvider, std::string("channels"));
  ASSERT_TRUE(click(named("channel-settings-back")));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return !mappedOfType<ChannelRow>(*host_).empty(); }));
  // Back on the list the search started afresh; the mode stayed.
  EXPECT_EQ(search().get_text(), "");
  EXPECT_EQ(mappedOfType<ChannelRow>(*host_).size(), 5u);
  EXPECT_FALSE(scope().read(channelGridModeProvider));
}

}  // namespace
}  // namespace qv::channels
