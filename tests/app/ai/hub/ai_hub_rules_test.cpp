// The AI & apps catalogue and how the hub judges each app: the fixed entries, the group labels,
// each app's status from the bootstrap map and this machine's check, the writer's preset of
// "Viết thử", the grid rules and the section routing. No windows.
#include <gtest/gtest.h>

#include <fstream>

#include "app/ai/platform/agents/ai_notice_panel.h"
#include "app/ai/platform/connections/ai_view_pieces.h"
#include "app/ai/platform/hub/ai_hub_apps_list.h"
#include "app/ai/platform/hub/ai_hub_connection_page.h"
#include "app/ai/platform/hub/ai_hub_page.h"
#include "app/ai/platform/hub/ai_hub_sections.h"
#include "app/ai/platform/hub/ai_hub_side_panel.h"
#include "app/ai/platform/hub/ai_hub_status.h"
#include "app/ui_kit/ui_kit_palette_ai.h"

namespace qv::ai {
namespace {

// Checks the hub's decisions as plain functions over the catalogue, a bootstrap map and an
// optional check of this machine's CLI. The small builders make single keys, machines and checks,
// the tests join them into maps, and appConnectionStatus, tryChoiceFor and the other rules are
// compared with the expected results, mostly through tables of cases. The app helper records a
// failure for an unknown id and then returns the first catalogue entry, so a wrong id fails the
// test without a null dereference. The tests share no state and can run in any order.
const CatalogApp& app(const std::string& id) {
  const CatalogApp* found = catalogAppById(id);
  EXPECT_NE(found, nullptr) << id;
  return found ? *found : appCatalog().front();
}

// Returns the "data" part, which is the map the rules take, not the whole answer. A missing file
// or key throws instead of passing for an empty map.
Json fixtureBootstrap() {
  std::ifstream in(std::string(QV_TEST_FIXTURES_DIR) + "/api-ai/bootstrap.json");
  return Json::parse(in).at("data");
}

// The defaults give a key with no channels that is not the default one. Status is free text: the
// cases use "healthy", "error" and "".
Json key(const std::string& id, const std::string& vendor, bool active, const std::string& status, int channels = 0,
         bool preset = false) {
  return {{"id", id},         {"name", vendor + " " + id}, {"vendor", vendor},
          {"is_active", active}, {"status", status},        {"channels", channels},
          {"is_default", preset}};
}

// No id is given, since the status rule is exercised here with engine and online alone.
Json machine(const std::string& engine, bool online) { return {{"engine", engine}, {"online", online}}; }

// Path and ok are both filled in because a CLI counts only with both; the case "a check without a
// path" has ok set and stays unconnected.
CliCheck okCheck() {
  CliCheck check;
  check.path = "/usr/local/bin/claude";
  check.ok = true;
  check.checkedAt = 1'700'000'000'000;
  return check;
}

TEST(AiCatalogTest, EightAppsInStoreOrderWithTheirGroupsAndFeatures) {
  std::vector<std::string> ids;
  for (const CatalogApp& entry : appCatalog()) ids.push_back(entry.id);
  // The whole list is compared, so adding, removing or moving an entry fails here.
  EXPECT_EQ(ids, (std::vector<std::string>{"claude", "chatgpt", "deepseek", "grok", "gemini", "ollama", "gmail",
                                           "gdrive"}));
  struct Case {
    const char* id;
    const char* group;
    const char* providerVendor;
    // A null vendor or engine stands for an unset optional. The two names can differ from the
    // app's id: chatgpt's keys are found under "openai" and its machines under "codex".
    const char* engine;
    bool outlined;
  } cases[] = {
      {"claude", "Nhà cung cấp AI", "claude", "claude", false},
      {"chatgpt", "Nhà cung cấp AI", "openai", "codex", true},
      {"deepseek", "Nhà cung cấp AI", "deepseek", nullptr, false},
      {"grok", "Nhà cung cấp AI", "grok", nullptr, true},
      {"gemini", "Nhà cung cấp AI", "gemini", nullptr, false},
      {"ollama", "Nhà cung cấp AI", "ollama", nullptr, false},
      {"gmail", "Email", nullptr, nullptr, false},
      {"gdrive", "Lưu trữ", nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    const CatalogApp& entry = app(c.id);
    EXPECT_EQ(catalogGroupLabel(entry), c.group) << c.id;
    EXPECT_EQ(entry.providerVendor, c.providerVendor ? std::optional<std::string>(c.providerVendor) : std::nullopt);
    EXPECT_EQ(entry.cliEngine, c.engine ? std::optional<std::string>(c.engine) : std::nullopt) << c.id;
    EXPECT_EQ(entry.outlinedLogo, c.outlined) << c.id;
    EXPECT_FALSE(entry.vendorPage.empty()) << c.id;
    if (entry.kind == "ai") {
      EXPECT_EQ(entry.features.size(), aiVendorFeatures().size()) << c.id;
      EXPECT_EQ(entry.features.front().title, "Viết bài, caption, email") << c.id;
      // AI entries carry no notes of their own; connectionNotes still gives three for deepseek, so
      // that text comes from elsewhere than the entry.
      EXPECT_TRUE(entry.notes.empty()) << c.id;
    }
  }
  EXPECT_EQ(app("claude").brandColor, ui::aiColour::claude);
  EXPECT_EQ(app("ollama").name, "Máy chủ AI riêng");
  EXPECT_EQ(app("gmail").features.back().title, "AI soạn thư");
  EXPECT_EQ(app("gdrive").features.front().title, "Drive trong Tài liệu");
  EXPECT_EQ(app("gmail").notes.back(), "Có thể thu hồi quyền bất kỳ lúc nào ở https://myaccount.google.com/permissions.");
  EXPECT_EQ(catalogAppById("nothing"), nullptr);
}

// The detail joins its parts in a fixed order: the CLI here, online machines, active keys. When
// the CLI here works, a single online machine is taken to be this one and is not listed, whereas
// two give "2 máy CLI đang mở". Without the CLI here, one online machine is listed as "1 máy CLI
// đang mở".
TEST(AiAppStatusTest, KeysMachinesAndThisMachinesCheckMakeTheLabelAndDetail) {
  const Json claudeKey = key("1", "claude", true, "error");
  struct Case {
    const char* what;
    const char* app;
    Json bootstrap;
    std::optional<CliCheck> check;
    // The two flags are not opposites: a failing key alone gives connected and error together. One
    // healthy key among two, or a working CLI here, clears the error. A key with an empty status
    // does not count as healthy, so "error" and "" together still report a failure.
    bool connected, error;
    const char* label;
    const char* detail;
  } cases[] = {
      {"nothing", "claude", Json::object(), std::nullopt, false, false, "Chưa kết nối", ""},
      {"a failing key alone", "claude", {{"providers", {claudeKey}}}, std::nullopt, true, true, "Lỗi kết nối", "API key"},
      {"a failing key and the CLI here", "claude", {{"providers", {claudeKey}}}, okCheck(), true, false, "Đã kết nối",
       "CLI trên máy · API key"},
      {"the CLI here and one machine (this one)", "claude", {{"local_agents", {machine("claude", true)}}}, okCheck(),
       true, false, "Đã kết nối", "CLI trên máy"},
      {"the CLI here and two machines", "claude",
       {{"providers", {claudeKey}}, {"local_agents", {machine("claude", true), machine("claude", true)}}}, okCheck(),
       true, false, "Đã kết nối", "CLI trên máy · 2 máy CLI đang mở · API key"},
      {"an offline machine and another engine's", "claude",
       {{"local_agents", {machine("claude", false), machine("codex", true)}}}, std::nullopt, false, false,
       "Chưa kết nối", ""},
      {"one online machine without the CLI here", "claude", {{"local_agents", {machine("claude", true)}}},
       std::nullopt, true, false, "Đã kết nối", "1 máy CLI đang mở"},
      {"a check without a path", "claude", Json::object(), CliCheck{std::nullopt, std::nullopt, true, {}, {}}, false,
       false, "Chưa kết nối", ""},
      {"two keys, one healthy", "deepseek",
       {{"providers", {key("2", "deepseek", true, "healthy"), key("3", "deepseek", true, "error")}}}, std::nullopt, true,
       false, "Đã kết nối", "2 API key"},
      {"two failing keys", "deepseek",
       {{"providers", {key("2", "deepseek", true, "error"), key("3", "deepseek", true, "")}}}, std::nullopt, true, true,
       "Lỗi kết nối", "2 API key"},
      {"switched-off keys only", "deepseek", {{"providers", {key("2", "deepseek", false, "healthy")}}}, std::nullopt,
       false, false, "Chưa kết nối", ""},
      {"chatgpt's keys carry the vendor openai", "chatgpt", {{"providers", {key("4", "openai", true, "healthy")}}},
       std::nullopt, true, false, "Đã kết nối", "API key"},
      {"a flag that is not exactly true", "grok",
       {{"providers", {Json{{"vendor", "grok"}, {"is_active", 1}, {"status", "healthy"}}}}}, std::nullopt, false,
       false, "Chưa kết nối", ""},
      {"two mailboxes, one Gmail", "gmail",
       {{"mail_accounts", {Json{{"provider", "gmail"}}, Json{{"provider", "imap"}}}}}, std::nullopt, true, false,
       "Đã kết nối", "1 hộp thư Gmail"},
      {"no Drive account", "gdrive", {{"drive_accounts", Json::array()}}, std::nullopt, false, false, "Chưa kết nối",
       ""},
      {"a Drive account among broken items", "gdrive", {{"drive_accounts", {Json{{"id", "D1"}}, 5, "x"}}},
       std::nullopt, true, false, "Đã kết nối", "1 tài khoản Drive"},
      {"a broken map", "gmail", {{"mail_accounts", "none"}}, std::nullopt, false, false, "Chưa kết nối", ""},
  };
  for (const Case& c : cases) {
    // Malformed input is skipped rather than thrown on: "none" in place of a list counts as empty,
    // and of {"id": "D1"}, 5 and "x" just the first is a Drive account. An is_active of 1 is not
    // true, so that key is ignored.
    const AppConnectionStatus status = appConnectionStatus(app(c.app), c.bootstrap, c.check);
    EXPECT_EQ(status.connected, c.connected) << c.what;
    EXPECT_EQ(status.error, c.error) << c.what;
    EXPECT_EQ(status.label, c.label) << c.what;
    EXPECT_EQ(status.detail, c.detail) << c.what;
  }
}

TEST(AiAppStatusTest, TheFixtureGivesClaudesFailingKeyAndOneGmailBox) {
  const Json bootstrap = fixtureBootstrap();
  const AppConnectionStatus claude = appConnectionStatus(app("claude"), bootstrap, std::nullopt);
  EXPECT_EQ(claude.label, "Lỗi kết nối");
  EXPECT_EQ(claude.detail, "API key");
  EXPECT_TRUE(claude.error);
  // The machine on this device is online, the other one is not.
  EXPECT_EQ(appConnectionStatus(app("chatgpt"), bootstrap, std::nullopt).detail, "1 máy CLI đang mở");
  const AppConnectionStatus gmail = appConnectionStatus(app("gmail"), bootstrap, std::nullopt);
  EXPECT_EQ(gmail.detail, "1 hộp thư Gmail");
  EXPECT_EQ(appConnectionStatus(app("deepseek"), bootstrap, std::nullopt).label, "Đã kết nối");
  EXPECT_EQ(vendorServerProviders(app("deepseek"), bootstrap).size(), 1u);
  // Gmail has no provider vendor, so no key can belong to it, whatever the map holds.
  EXPECT_TRUE(vendorServerProviders(app("gmail"), bootstrap).empty());
  // Adds the channels of all keys in the map, and gives the 3 that the hub's summary shows.
  EXPECT_EQ(channelSum(bootstrapList(bootstrap, "providers")), 3);
}

TEST(AiTryAppTest, TheWriterIsPresetToTheCliHereElseTheFirstActiveKey) {
  const std::vector<Json> twoKeys{key("5", "deepseek", false, "healthy"), key("6", "deepseek", true, "healthy")};
  EXPECT_EQ(tryChoiceFor(app("claude"), okCheck(), {}), std::optional<std::string>("cli:claude"));
  // Key 5 comes first but is switched off, so key 6 is chosen.
  EXPECT_EQ(tryChoiceFor(app("deepseek"), std::nullopt, twoKeys), std::optional<std::string>("srv:6"));
  // An empty check has neither path nor ok, so the choice falls through to the keys. These are
  // deepseek's, yet claude gets "srv:6": the function does not compare vendors, so a caller must
  // pass the keys of the app's own vendor.
  EXPECT_EQ(tryChoiceFor(app("claude"), CliCheck{}, twoKeys), std::optional<std::string>("srv:6"));
  // With no CLI and no active key there is nothing to preset, and the result is empty rather than
  // a switched-off key.
  EXPECT_EQ(tryChoiceFor(app("grok"), std::nullopt, {key("7", "grok", false, "healthy")}), std::nullopt);
}

TEST(AiConnectionPageRulesTest, NotesHostsAndCounts) {
  const std::vector<std::string> chatgpt = connectionNotes(app("chatgpt"));
  // Four notes against deepseek's three: the fourth is about the CLI, and deepseek has no engine.
  // The size is asserted first because the lines below index up to 3.
  ASSERT_EQ(chatgpt.size(), 4u);
  EXPECT_EQ(chatgpt[2], "Chỉ tài khoản có quyền \"Nhà cung cấp AI\" mới thêm / đổi key.");
  EXPECT_EQ(chatgpt[3].rfind("CLI chạy trên máy nhân viên", 0), 0u);
  EXPECT_EQ(connectionNotes(app("deepseek")).size(), 3u);
  EXPECT_EQ(connectionNotes(app("gmail")), app("gmail").notes);
  // The scheme and everything from the first slash after the host are cut off. Text without a
  // scheme, such as "ollama", comes back unchanged.
  EXPECT_EQ(linkHost("https://console.x.ai/"), "console.x.ai");
  EXPECT_EQ(linkHost("https://aistudio.google.com/app/apikey"), "aistudio.google.com");
  EXPECT_EQ(linkHost("ollama"), "ollama");
  // A fraction is cut, not rounded, so 2.9 gives 2. A number written as a string is not parsed and
  // gives 0.
  EXPECT_EQ(countOf({{"channels", 2.9}}, "channels"), 2);
  EXPECT_EQ(countOf({{"channels", "3"}}, "channels"), 0);
  EXPECT_EQ(pendingReviews({{"by_status", {{"pending", 4}}}}), 4);
  // A value of the wrong type, or no map at all, counts as zero pending reviews, so a broken
  // answer does not throw.
  EXPECT_EQ(pendingReviews({{"by_status", "x"}}), 0);
  EXPECT_EQ(pendingReviews(nullptr), 0);
}

TEST(AiLinkTest, OnlyWebAddressesReachTheDesktopsOpener) {
  // Refused before anything is started.
  for (const char* address : {"file:///etc/passwd", "/home/user/run.sh", "javascript:alert(1)", "smb://share/x", ""}) {
    // The refused set covers a file address, a bare path, a script, a network share and an empty
    // string, so having some scheme is not enough to be opened.
    EXPECT_FALSE(openAiLink(address)) << address;
  }
  for (const CatalogApp& entry : appCatalog()) {
    // The catalogue's own pages are held to https at position 0, so an entry with a bare host name
    // fails here.
    EXPECT_EQ(entry.vendorPage.rfind("https://", 0), 0u) << entry.id;
  }
}

TEST(AiHubLayoutRulesTest, GridColumnsByWidth) {
  // The widths sit around the steps: choice cards go from one column to two between 459 and 460,
  // and the app grid from three to four between 1199 and 1200. The last one, 2400, shows that the
  // counts stop at 4 and 3.
  struct Case {
    int width, apps, choices;
  } cases[] = {{290, 1, 1}, {459, 1, 1}, {460, 1, 2}, {620, 2, 2}, {690, 2, 3}, {1199, 3, 3}, {1200, 4, 3}, {2400, 4, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(appsGridColumns(c.width), c.apps) << c.width;
    EXPECT_EQ(aiChoiceColumns(c.width), c.choices) << c.width;
  }
  // Two columns of a 620 px grid, 14 px apart, are 303 px each.
  EXPECT_EQ((620 - kAppsGridGap * (appsGridColumns(620) - 1)) / appsGridColumns(620), 303);
  // Up to three letters keep the larger share of the tile; a fourth makes the text smaller so that
  // it takes less room.
  EXPECT_DOUBLE_EQ(AppLogoTile::glyphShare("✻"), 0.52);
  EXPECT_DOUBLE_EQ(AppLogoTile::glyphShare("ABC"), 0.52);
  EXPECT_DOUBLE_EQ(AppLogoTile::glyphShare("ABCD"), 0.4);
}

TEST(AiHubSectionsTest, SectionsTabsAndConnectionPages) {
  EXPECT_EQ(hubSectionOf("agents").heading(), "AI Agent");
  // An unknown id falls back to the store, so a stale or mistyped section still opens a screen.
  EXPECT_EQ(hubSectionOf("whatever").id, "store");
  // The store is the case where the page's heading and the label in the navigation differ.
  EXPECT_EQ(hubSectionOf("store").heading(), "AI & Ứng dụng");
  EXPECT_EQ(hubSectionOf("store").label(), "Kho ứng dụng");
  // Sections that begin with "app:" light the store's tab and no other, even for an app that is
  // connected.
  EXPECT_TRUE(hubTabSelected("store", "app:chatgpt"));
  EXPECT_FALSE(hubTabSelected("connected", "app:chatgpt"));
  EXPECT_TRUE(hubTabSelected("write", "write"));
  EXPECT_EQ(connectionPageApp("app:chatgpt")->id, "chatgpt");
  // Three outcomes: a known app gives its own entry, an unknown one after "app:" gives the first
  // entry, and a section without that prefix gives null, which means it is not a connection page.
  EXPECT_EQ(connectionPageApp("app:nothing")->id, "claude");
  EXPECT_EQ(connectionPageApp("store"), nullptr);
  EXPECT_NE(hubSubtitle("activity"), hubSubtitle("store"));
  // Not every section has a subtitle of its own; these two share one.
  EXPECT_EQ(hubSubtitle("connected"), hubSubtitle("chat"));
}

TEST(AiHubFailureTest, A404TellsThatTheServerLacksTheModule) {
  const std::string missing = "Máy chủ chưa cập nhật API kết nối AI (api-ai). Cập nhật backend rồi thử lại.";
  EXPECT_EQ(bootstrapFailureMessage("no fixture for api-ai/bootstrap", 404), missing);
  // Without a status code the text is searched instead, so "Lỗi 404" is still recognised as the
  // missing module. Other failures keep their own message, with a status (500) or without one.
  EXPECT_EQ(bootstrapFailureMessage("Lỗi 404", std::nullopt), missing);
  EXPECT_EQ(bootstrapFailureMessage("Máy chủ bận", 500), "Máy chủ bận");
  EXPECT_EQ(bootstrapFailureMessage("Không có mạng", std::nullopt), "Không có mạng");
}

}  // namespace
}  // namespace qv::ai
