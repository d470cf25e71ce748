// The AI & apps hub in a real window over a real account against the scripted server: the side
// panel or the tab strip by width, the store and the connected apps, each app's page, the
// statuses the fixture gives, the review badge, a failed load and its retry, the AI browser.
#include <gtkmm/label.h>

#include "app/ai/platform/agents/ai_notice_panel.h"
#include "app/ai/platform/connections/ai_view_pieces.h"
#include "app/ai/platform/hub/ai_hub_apps_list.h"
#include "app/ai/platform/hub/ai_hub_browser.h"
#include "app/ai/platform/hub/ai_hub_connection_page.h"
#include "app/ai/platform/hub/ai_hub_page.h"
#include "app/ai/platform/hub/ai_hub_side_panel.h"
#include "app/ai/platform/shared/ai_shared_holders.h"
#include "app/ai/platform/shared/ai_shared_loaders.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/ai/platform/store/ai_store_section.h"
#include "app/channels/channels_state.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/ai/ai_test_standins.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::ai {
namespace {

using qv::test::click;
using qv::test::findByText;
using shell::test::mappedOfType;

// Runs the hub page inside a real window and judges it by the widgets it shows, the providers it
// writes and the requests the scripted server receives. A test opens the page, then changes the
// section, the width or the server's answers, waits for the loads to settle, and looks widgets up
// by name or text. Answers meant for the first load must be scripted before open; later ones take
// effect only after a refresh or a retry. Widgets are usually looked up again after a reload or a
// change of section, because the page may have replaced them.
class AiHubPageTest : public shell::test::ShellUiTest {
 protected:
  // The page receives its scope before it enters the window, and the method returns after the
  // loads settle, so a test can look for widgets at once.
  void open() {
    host_ = Gtk::make_managed<ui::MessageBarHost>();
    auto* page = Gtk::make_managed<AiHubPage>();
    page->setScope(&scope());
    host_->add(*page);
    show(*host_);
    settleLoads();
  }
  void select(const std::string& section) {
    scope().set(aiHubSectionProvider, section);
    settleLoads();
  }
  // Returns the first match or nullptr. Tests use the null result too, to state that a widget is
  // not on screen.
  Gtk::Widget* named(const std::string& name, Gtk::Widget* within = nullptr) {
    for (Gtk::Widget* w : mappedOfType<Gtk::Widget>(within ? *within : *host_)) {
      if (w->get_name() == name) return w;
    }
    return nullptr;
  }
  // A null within means the whole host, not an empty search.
  bool shows(const std::string& text, Gtk::Widget* within = nullptr) {
    return findByText(within ? within : host_, text) != nullptr;
  }
  bool selected(Gtk::Widget* row) { return row && row->get_style_context()->has_class("qv-selected"); }
  // Gathers the selected rows instead of testing one, so comparing the whole vector also proves
  // that no second row is selected. The side panel must be on screen, because the result of named
  // is dereferenced.
  std::vector<std::string> selectedSideRows() {
    std::vector<std::string> rows;
    for (Gtk::Widget* w : mappedOfType<Gtk::Widget>(*named("ai-hub-side-panel"))) {
      if (w->get_name().rfind("ai-hub-row-", 0) == 0 && selected(w)) rows.push_back(w->get_name());
    }
    return rows;
  }
  // A row with one dot gives a vector of one colour, so comparing it with a one-element vector
  // checks both the count and the colour.
  std::vector<ui::AppColor> dotColours(Gtk::Widget* within) {
    std::vector<ui::AppColor> colours;
    for (StatusDot* dot : mappedOfType<StatusDot>(*within)) colours.push_back(dot->colour());
    return colours;
  }
  // Each comparison adds 0 or 1. A request without a path or an action reads as "" and so does not
  // match a real one.
  int callsOf(const std::string& path, const std::string& action) {
    int count = 0;
    for (const Json& request : fixture_.server.requests()) {
      count += request.value("path", "") == path && request.value("action", "") == action;
    }
    return count;
  }
  // One entry for the server's script: path and action pick the request, status and body are the
  // answer given to it.
  static Json rule(const std::string& path, const std::string& action, int status, const Json& body) {
    return Json{{"path", path}, {"action", action}, {"status", status}, {"body", body}};
  }
  // Saves a successful check and waits until the provider reports it. Until a value arrives, the
  // empty CliCheck stands in and counts as not ok, so the pump keeps waiting instead of reading
  // nothing.
  void checkClaudeOk(const std::string& path) {
    saveCliCheck(scope(), "claude", CliCheck{path, "2.1", true, 1'700'000'000'000, std::nullopt});
    EXPECT_TRUE(qv::test::pumpUntil([&] { return scope().read(cliCheckProvider("claude")).value_or(CliCheck{}).ok; },
                                    nullptr, shell::test::kWaitGuardSeconds));
    settleLoads();
  }

  ui::MessageBarHost* host_ = nullptr;
};

TEST_F(AiHubPageTest, TheSidePanelFromNineHundredPixelsElseTheTabStrip) {
  open();
  // Both sides of the limit are tried: 899 px still gives the tabs, 900 px gives the panel at its
  // 248 px width.
  sizeTo(899, 840);
  EXPECT_NE(named("ai-hub-tabs"), nullptr);
  EXPECT_EQ(named("ai-hub-side-panel"), nullptr);
  screenshot("ai-hub-narrow-light");
  sizeTo(900, 840);
  EXPECT_EQ(named("ai-hub-tabs"), nullptr);
  ASSERT_NE(named("ai-hub-side-panel"), nullptr);
  EXPECT_EQ(named("ai-hub-side-panel")->get_allocated_width(), 248);

  select("app:chatgpt");
  EXPECT_EQ(selectedSideRows(), std::vector<std::string>{"ai-hub-row-chatgpt"});
  EXPECT_NE(named("ai-hub-back"), nullptr);
  sizeTo(899, 840);
  // There is no tab for a single app, so an open app page counts as part of the store when the
  // window becomes narrow.
  EXPECT_TRUE(selected(named("ai-hub-tab-store")));
  EXPECT_FALSE(selected(named("ai-hub-tab-connected")));
  // A tab only writes the section.
  ASSERT_TRUE(click(*named("ai-hub-tab-connected")));
  settleLoads();
  EXPECT_EQ(scope().read(aiHubSectionProvider), "connected");
  EXPECT_NE(named("ai-apps-connected"), nullptr);
}

TEST_F(AiHubPageTest, TheFixtureGivesEachAppItsStatusAndDetail) {
  open();
  Gtk::Widget* claudeCard = named("store-app-card-claude");
  ASSERT_NE(claudeCard, nullptr);
  EXPECT_TRUE(shows("Lỗi kết nối", claudeCard));
  EXPECT_TRUE(shows("API key", claudeCard));
  EXPECT_TRUE(shows("1 hộp thư Gmail", named("store-app-card-gmail")));
  EXPECT_TRUE(shows("Chưa kết nối", named("store-app-card-grok")));
  EXPECT_TRUE(shows("API key", named("store-app-card-grok"))) << "a card that is not connected shows how it connects";
  // The failing key decides the dot as well as the label, so the row and the card agree.
  EXPECT_EQ(dotColours(named("ai-hub-row-claude")), std::vector<ui::AppColor>{ui::aiColour::failing});
  EXPECT_TRUE(shows("ĐANG DÙNG", named("ai-hub-side-panel")));
  EXPECT_TRUE(shows("CHƯA KẾT NỐI", named("ai-hub-side-panel")));
  // The summary: five connected apps (chatgpt through the online machine), the default key's name,
  // three channels.
  Gtk::Widget* summary = named("connected-apps-summary");
  ASSERT_NE(summary, nullptr);
  EXPECT_TRUE(shows("DeepSeek chăm sóc khách", summary));
  EXPECT_TRUE(shows("3 kênh", summary));
  // The side row and the summary must show the same number of connected apps.
  EXPECT_TRUE(shows("5", named("ai-hub-row-connected")));
  EXPECT_TRUE(shows("5", summary));
  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(theme);
    settle();
    screenshot(std::string("ai-hub-store-") + (theme == ui::Brightness::light ? "light" : "dark"));
  }
  ui::installAppTheme(ui::Brightness::light);

  // This machine's claude checked ok: connected, the CLI here before the key.
  test::StandInHome home;
  checkClaudeOk(home.writeProgram("claude", "exit 0"));
  // Looked up again, since the reload may have replaced the card. The key still fails here, but a
  // working CLI is enough for a connected label and a healthy dot.
  claudeCard = named("store-app-card-claude");
  EXPECT_TRUE(shows("Đã kết nối", claudeCard));
  EXPECT_TRUE(shows("CLI trên máy · API key", claudeCard));
  EXPECT_EQ(dotColours(named("ai-hub-row-claude")), std::vector<ui::AppColor>{ui::aiColour::healthy});

  // Two online claude machines besides.
  Json answer = *scope().read(aiBootstrapProvider).value;
  // Only local_agents is changed in a copy of the loaded map, so the failing key remains and still
  // adds "API key" to the detail.
  answer["local_agents"] = Json::array({{{"id", 41}, {"engine", "claude"}, {"online", true}},
                                        {{"id", 42}, {"engine", "claude"}, {"online", true}}});
  fixture_.server.script(Json::array({rule("/api/v1/app/api-ai", "bootstrap", 200,
                                           {{"status", "success"}, {"message", ""}, {"data", answer}})}));
  // Scripting an answer changes nothing on screen by itself; the bump makes the bootstrap load
  // again.
  bumpAiRefresh(scope());
  settleLoads();
  EXPECT_TRUE(shows("CLI trên máy · 2 máy CLI đang mở · API key", named("store-app-card-claude")));

  select("app:claude");
  EXPECT_NE(named("connection-detail"), nullptr);
  screenshot("ai-hub-app-claude-light");
}

TEST_F(AiHubPageTest, ConnectedModeShowsOnlyTheConnectedAppsInTheirGroups) {
  open();
  auto* list = Gtk::make_managed<AiAppsList>(true);
  // The page is taken out first, so the list stands alone in the host and is driven by show with
  // maps made here instead of the server's answer.
  host_->remove();
  list->setScope(&scope());
  host_->add(*list);
  list->show(Json{{"mail_accounts", {Json{{"id", "G1"}, {"provider", "gmail"}}}}});
  host_->show_all();
  settleLoads();
  EXPECT_EQ(named("connected-apps-summary"), nullptr);
  EXPECT_NE(named("store-app-card-gmail"), nullptr);
  EXPECT_EQ(named("store-app-card-claude"), nullptr);
  // The AI group's heading is expected as well, although the map given holds nothing but a
  // mailbox.
  EXPECT_TRUE(shows("NHÀ CUNG CẤP AI"));
  EXPECT_TRUE(shows("GOOGLE · EMAIL & LƯU TRỮ"));

  // Nothing connected: the notice and the way back to the store.
  list->show(Json::object());
  settleLoads();
  EXPECT_TRUE(shows("Chưa kết nối ứng dụng nào"));
  ASSERT_TRUE(click(*findByText(host_, "Mở kho ứng dụng")));
  // The hub page is no longer in the window, so this checks the written section and not a change
  // of screen.
  EXPECT_EQ(scope().read(aiHubSectionProvider), "store");
}

TEST_F(AiHubPageTest, TheStoreGridLaysOutItsCardsByWidth) {
  open();
  std::vector<ui::TileGrid*> grids;
  for (ui::TileGrid* grid : mappedOfType<ui::TileGrid>(*host_)) {
    // Filtered by name, so a tile grid used for something else on the page is not measured by
    // mistake.
    if (grid->get_name() == "ai-apps-grid") grids.push_back(grid);
  }
  ASSERT_FALSE(grids.empty());
  struct Case {
    int width, columns;
  } cases[] = {{290, 1}, {620, 2}, {1199, 3}, {1200, 4}};
  // The width is passed in directly, so the limits are tested without resizing the window: 1199 px
  // gives three columns and 1200 px gives four.
  for (const Case& c : cases) EXPECT_EQ(grids[0]->columnsFor(c.width), c.columns) << c.width;
  Gtk::Widget* card = named("store-app-card-claude");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->get_allocated_height(), 172);
  // Tapping a card opens its page: chatgpt's section names the app, not its vendor.
  ASSERT_TRUE(click(*named("store-app-card-chatgpt")));
  EXPECT_EQ(scope().read(aiHubSectionProvider), "app:chatgpt");
}

TEST_F(AiHubPageTest, TheConnectionPageShowsItsFactsNotesAndGroupAndTriesTheApp) {
  open();
  select("app:deepseek");
  Gtk::Widget* page = named("app-connection-page");
  ASSERT_NE(page, nullptr);
  for (const char* text : {"CHI PHÍ", "CÁCH KẾT NỐI", "CẦN CÓ", "NHÓM", "Dữ liệu và bảo mật", "Thông tin",
                           "Cùng nhóm Nhà cung cấp AI", "Giới thiệu", "Cách kết nối"}) {
    EXPECT_TRUE(shows(text, page)) << text;
  }
  // The number in the sentence is the count of channels in the fixture, the same 3 that the
  // store's summary shows.
  EXPECT_TRUE(shows("Đang trả lời khách tự động cho 3 kênh. Đổi AI, kịch bản, giờ làm việc ở Kênh › Cấu hình › AI.",
                    page));
  EXPECT_TRUE(shows("platform.deepseek.com", page));
  // The app whose page is open is left out of its own group list, while its neighbours are in it.
  EXPECT_EQ(named("same-group-deepseek", page), nullptr);
  EXPECT_NE(named("same-group-claude", page), nullptr);
  ASSERT_TRUE(click(*named("connection-try", page)));
  settle();
  // Without a CLI for this app, the choice is "srv:" and the id of its active key. The click
  // writes that choice and then opens the writer's section.
  EXPECT_EQ(scope().read(writerAiChoiceProvider), std::optional<std::string>("srv:12"));
  EXPECT_EQ(scope().read(aiHubSectionProvider), "write");

  select("app:gdrive");
  // Fetched again, because the pointer from before the change of section may belong to a page that
  // is gone.
  page = named("app-connection-page");
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(shows("Google OAuth", page));
  // Drive is not an AI provider, so neither the default AI nor the channel guide applies to it.
  EXPECT_FALSE(shows("AI mặc định", page));
  EXPECT_EQ(named("connection-channel-guide", page), nullptr);

  // The channel guide leaves the hub for the channel list.
  select("app:claude");
  // Set to another section first, so that reading "channels" afterwards proves the click wrote it.
  scope().set(channels::channelsSectionProvider, std::string("ai"));
  ASSERT_TRUE(click(*named("connection-channel-guide")));
  EXPECT_EQ(scope().read(channels::channelsSectionProvider), "channels");
  // An unknown app shows the first one's page.
  select("app:nothing");
  EXPECT_TRUE(shows("Anthropic · Nhà cung cấp AI", named("app-connection-page")));
}

TEST_F(AiHubPageTest, TheReviewRowShowsThePendingCountUntilItIsZero) {
  // The badge reads its number from data, by_status, pending, so the answer is built with exactly
  // that nesting.
  const auto stats = [](int pending) {
    return Json{{"status", "success"}, {"message", ""}, {"data", {{"by_status", {{"pending", pending}}}}}};
  };
  fixture_.server.script(Json::array({rule("/api/v1/app/api-ai-assist", "review_stats", 200, stats(5))}));
  open();
  EXPECT_TRUE(shows("5", named("ai-hub-row-review")));
  // The new script replaces the old one, and the bump below makes the count load again.
  fixture_.server.script(Json::array({rule("/api/v1/app/api-ai-assist", "review_stats", 200, stats(0))}));
  bumpAiAssistRefresh(scope());
  settleLoads();
  // Both texts are checked: the old 5 must be gone, and a count of zero must hide the badge
  // instead of showing "0".
  EXPECT_FALSE(shows("5", named("ai-hub-row-review")));
  EXPECT_FALSE(shows("0", named("ai-hub-row-review")));
}

TEST_F(AiHubPageTest, AMissingModuleShowsTheErrorPanelAndRetryBringsTheStoreBack) {
  fixture_.server.script(Json::array({rule("/api/v1/app/api-ai", "bootstrap", 404,
                                           {{"status", "error"}, {"message", "Not Found"}})}));
  open();
  EXPECT_TRUE(shows("Không tải được kết nối AI"));
  // The 404 decides the text; the server's own "Not Found" is not what the panel shows.
  EXPECT_TRUE(shows("Máy chủ chưa cập nhật API kết nối AI (api-ai). Cập nhật backend rồi thử lại."));
  // The side panel still works, on an empty map.
  EXPECT_TRUE(shows("CHƯA KẾT NỐI", named("ai-hub-side-panel")));
  EXPECT_FALSE(shows("ĐANG DÙNG", named("ai-hub-side-panel")));
  // An empty script takes the 404 rule away, so the retry gets the ordinary fixture answer.
  fixture_.server.script(Json::array());
  ASSERT_TRUE(click(*named("ai-hub-retry")));
  settleLoads();
  EXPECT_NE(named("store-app-card-claude"), nullptr);
  EXPECT_FALSE(shows("Không tải được kết nối AI"));
}

TEST_F(AiHubPageTest, AReloadKeepsTheSectionAndTheScreen) {
  open();
  select("app:chatgpt");
  Gtk::Widget* page = named("app-connection-page");
  ASSERT_NE(page, nullptr);
  // The counters are compared with their values before the click, because earlier steps may
  // already have raised them.
  const int refreshes = scope().read(aiRefreshProvider);
  const int checks = scope().read(cliCheckRefreshProvider);
  ASSERT_TRUE(click(*named("ai-hub-refresh")));
  settleLoads();
  // "Làm mới" reads the map and both command-line checks again, and changes no section.
  EXPECT_EQ(scope().read(aiRefreshProvider), refreshes + 1);
  EXPECT_EQ(scope().read(cliCheckRefreshProvider), checks + 1);
  EXPECT_EQ(scope().read(aiHubSectionProvider), "app:chatgpt");
  EXPECT_EQ(named("app-connection-page"), page) << "the same page, so its scroll place stays";
}

TEST_F(AiHubPageTest, TheBrowserSectionOnlyShowsItsNoticeAndNeverPolls) {
  // Stored before the page opens, so the disabled state checked below does not come from a switch
  // that was never set.
  storeSetting(kBrowserSwitchKey, "1");
  open();
  select("browser");
  EXPECT_TRUE(shows("Trình duyệt cho AI chưa hỗ trợ hệ điều hành này"));
  auto pages = mappedOfType<AiBrowserPage>(*host_);
  ASSERT_EQ(pages.size(), 1u);
  AiBrowserState* state = pages[0]->state();
  ASSERT_NE(state, nullptr);
  // The first wait has to be armed before the clock is moved, or the advance would pass over
  // nothing.
  EXPECT_TRUE(qv::test::pumpUntil([&] { return state->pollPending(); }, nullptr, shell::test::kWaitGuardSeconds));
  EXPECT_FALSE(state->enabled());
  // Thirty seconds cover six steps of 5 s. Afterwards a wait is still pending and no browser_poll
  // request has been sent.
  advance(30'000);
  EXPECT_TRUE(state->pollPending()) << "it waits in 5 s steps";
  EXPECT_EQ(callsOf("/api/v1/app/api-ai", "browser_poll"), 0);
  // A job never reads a page here; the log keeps the newest 30.
  for (int i = 0; i < 31; ++i) state->runJob({{"id", i}, {"url", i == 0 ? "file:///etc/passwd" : "https://vd.vn"}});
  ASSERT_EQ(state->log().size(), kBrowserLogLimit);
  EXPECT_EQ(state->log().back().error, std::optional<std::string>("Trình duyệt cho AI chưa hỗ trợ hệ điều hành này"));
  // Leaving the section takes the page away, so its state pointer is not used after this. The last
  // 10 s would reveal a wait that outlived the page and still polled.
  select("store");
  EXPECT_TRUE(mappedOfType<AiBrowserPage>(*host_).empty());
  advance(10'000);
  EXPECT_EQ(callsOf("/api/v1/app/api-ai", "browser_poll"), 0);
}

}  // namespace
}  // namespace qv::ai
