// The notification settings page in a real window over a real account session against the
// scripted server: the rows, every change saved at once, the quiet hours, the category cards and
// the test notice on the mock notification daemon of a private session bus; as a section's screen
// it paints its own page colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings/settings_notification_prefs_store.h"
#include "app/settings/settings_notification_types.h"
#include "app/settings/settings_ui_category_card.h"
#include "app/settings/settings_ui_notification_page.h"
#include "app/settings/settings_ui_rows.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "engine/toolkit/toolkit_errors.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/app/settings/settings_notify_daemon.h"
#include "tests/app/settings/settings_server_rules.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::settings {
namespace {

using qv::test::findByName;
using qv::test::findByText;
using qv::test::waitUntil;
using server::test::SharedManualClock;
constexpr auto rule = test::notificationRule;
using shell::test::mappedOfType;

Json type(const char* code, const char* name, Json group) {
  Json t{{"code", code}, {"name", name}};
  if (!group.is_null()) t["group"] = std::move(group);
  return t;
}

class NotificationPageTest : public shell::test::ThemedWindowTest {
 protected:
  NotificationPageTest() : ThemedWindowTest(900, 1000) {}

  // The server's preferences have "leave" off; three work types and one without a group.
  void SetUp() override {
    ThemedWindowTest::SetUp();
    // A failed build shows nothing; the test says why.
    setToolkitErrorHook([](const ToolkitError& error) { ADD_FAILURE() << error.exception; });
    Json prefs = NotificationPrefs{}.toJson();
    prefs["disabled_types"] = {"leave"};
    fixture.server.script(Json::array({
        rule("settings", {{"settings", prefs}}),
        rule("types", {{"types", {type("task_assigned", "Giao việc", "Công việc"), "not a map",
                                  type("leave", "Nghỉ phép", "Công việc"), type("task_done", "Xong việc", "Công việc"),
                                  type("news", "Tin nội bộ", nullptr)}}}),
    }));
    ASSERT_TRUE(fixture.openSession());
  }

  // The page alone in the window, or inside backdrop when one is given.
  NotificationSettingsPage& showPage(bool embedded, Gtk::Box* backdrop = nullptr) {
    page = Gtk::make_managed<NotificationSettingsPage>(embedded);
    page->setScope(fixture.scope.get());
    if (backdrop) backdrop->pack_start(*page, true, true);
    show(backdrop ? static_cast<Gtk::Widget&>(*backdrop) : *page);
    settle();
    EXPECT_TRUE(waitUntil([&] {
      settle();
      return findByText(page, "Nhận 2 / 3 loại") != nullptr;
    }, 20000));
    return *page;
  }

  void settle() {
    for (int i = 0; i < 3; ++i) {
      shell::test::finishLoads(fixture);
      View::rebuildDirtyViews();
      qv::test::waitForIdle();
    }
  }

  ui::CompactSwitch& switchNamed(const std::string& name) {
    for (auto* s : mappedOfType<ui::CompactSwitch>(*page)) {
      if (qv::test::accessibleName(*s) == name) return *s;
    }
    ADD_FAILURE() << "no switch " << name;
    throw std::runtime_error("no switch");
  }

  // The body of the last "update_settings" the server got.
  Json lastSaved() {
    Json last;
    for (const Json& request : fixture.server.requests()) {
      if (request.value("action", "") == "update_settings") last = request.value("body", Json::object());
    }
    return last;
  }

  // The card's header, which opens and closes it.
  static ui::HoverRegion* header(CategoryGroupCard& card) { return mappedOfType<ui::HoverRegion>(card).at(0); }

  void clickSwitch(const std::string& name) {
    ASSERT_TRUE(qv::test::click(switchNamed(name)));
    settle();
  }

  SharedManualClock manual;
  ScopedClock scoped{manual};
  test::NotifyBus bus;
  shell::test::ShellFixture fixture;
  NotificationSettingsPage* page = nullptr;
};

TEST_F(NotificationPageTest, TheRowsShowTheServersPreferencesAndTheTypesByGroup) {
  showPage(false);
  EXPECT_NE(findByText(page, "Cài đặt thông báo"), nullptr);
  for (const char* title : {"Nhận thông báo", "Âm thanh", "Tin nhắn mới", "Chuông cuộc gọi tổng đài"}) {
    SCOPED_TRACE(title);
    EXPECT_TRUE(switchNamed(title).value());
  }
  EXPECT_FALSE(switchNamed("Giờ yên lặng").value());
  EXPECT_NE(findByName(page, "Gửi thử thông báo"), nullptr);
  EXPECT_NE(findByText(page, "Tạm ẩn thông báo vào giờ nghỉ."), nullptr);
  EXPECT_NE(findByText(page, "Theo hạng mục hệ thống"), nullptr);
  // Groups in the order of their first type; a type without a group goes to "Khác".
  std::vector<std::string> groups;
  for (auto* card : mappedOfType<CategoryGroupCard>(*page)) groups.push_back(qv::test::accessibleName(*card));
  EXPECT_EQ(groups, (std::vector<std::string>{"Công việc", "Khác"}));
  EXPECT_NE(findByText(page, "Nhận tất cả · 1 loại"), nullptr);
  EXPECT_TRUE(switchNamed("Công việc").value());  // one of three on is enough
  screenshot("notification-settings-light");
}

TEST_F(NotificationPageTest, EveryChangeIsSavedAtOnceFromThePreferencesShown) {
  showPage(false);
  clickSwitch("Giờ yên lặng");
  ASSERT_TRUE(waitUntil([&] { return lastSaved().value("quiet_start", "") == "22:00"; }));
  EXPECT_EQ(lastSaved().value("quiet_end", ""), "07:00");
  EXPECT_EQ(lastSaved()["disabled_types"], Json::array({"leave"}));
  EXPECT_NE(findByText(page, "Không báo từ 22:00 đến 07:00 (cuộc gọi tổng đài vẫn đổ chuông)."), nullptr);
  const auto chips = mappedOfType<TimeChoiceChip>(*page);
  ASSERT_EQ(chips.size(), 2u);
  EXPECT_EQ(qv::test::accessibleName(*chips[0]), "22:00");
  EXPECT_EQ(qv::test::accessibleName(*chips[1]), "07:00");
  EXPECT_NE(findByText(page, "→"), nullptr);

  // A picked hour replaces the end only.
  chips[1]->openMenu();
  qv::test::waitForIdle();
  ASSERT_NE(chips[1]->menu(), nullptr);
  auto* six = findByName(chips[1]->menu(), "06:00");
  ASSERT_NE(six, nullptr);
  ASSERT_TRUE(qv::test::click(*six));
  settle();
  ASSERT_TRUE(waitUntil([&] { return lastSaved().value("quiet_end", "") == "06:00"; }));
  EXPECT_EQ(lastSaved().value("quiet_start", ""), "22:00");

  // Receive off stores mute all; the category switches keep their positions.
  clickSwitch("Nhận thông báo");
  ASSERT_TRUE(waitUntil([&] { return lastSaved().value("mute_all", false); }));
  EXPECT_TRUE(switchNamed("Công việc").value());
  EXPECT_TRUE(switchNamed("Khác").value());
  clickSwitch("Giờ yên lặng");
  ASSERT_TRUE(waitUntil([&] { return lastSaved().value("quiet_start", "-") == ""; }));
  EXPECT_EQ(lastSaved().value("quiet_end", "-"), "");
  EXPECT_TRUE(mappedOfType<TimeChoiceChip>(*page).empty());
  // The seven keys in their order, as the local copy holds them.
  EXPECT_EQ(shell::test::readSetting(fixture, kNotificationPrefsKey),
            R"({"disabled_types":["leave"],"mute_all":true,"quiet_start":"","quiet_end":"","chat_enabled":true,)"
            R"("call_enabled":true,"sound_enabled":true})");
}

TEST_F(NotificationPageTest, TheGroupSwitchTurnsAllItsTypesAndAnOpenCardStaysOpen) {
  showPage(true);
  EXPECT_EQ(findByText(page, "Cài đặt thông báo"), nullptr);  // embedded: no title of its own
  auto cards = mappedOfType<CategoryGroupCard>(*page);
  ASSERT_EQ(cards.size(), 2u);
  CategoryGroupCard* work = cards[0];
  ASSERT_TRUE(qv::test::click(*header(*work)));
  EXPECT_TRUE(work->expanded());
  manual.advance(150);
  EXPECT_TRUE(waitUntil([&] { return work->chevron().turn() == 1.0; }));
  EXPECT_FALSE(switchNamed("Nghỉ phép").value());
  // The server's key is no text of the row: the name is, and the key stays a tooltip for support.
  EXPECT_EQ(findByText(work, "task_assigned"), nullptr);
  Gtk::Widget* assigned = findByName(work, "Giao việc");
  ASSERT_NE(assigned, nullptr);
  EXPECT_EQ(assigned->get_tooltip_text(), "task_assigned");

  clickSwitch("Công việc");
  ASSERT_TRUE(waitUntil([&] { return lastSaved()["disabled_types"].size() == 3; }));
  EXPECT_EQ(lastSaved()["disabled_types"], Json::array({"leave", "task_assigned", "task_done"}));
  ASSERT_TRUE(waitUntil([&] { return findByText(page, "Nhận 0 / 3 loại") != nullptr; }));
  EXPECT_EQ(mappedOfType<CategoryGroupCard>(*page)[0], work);
  EXPECT_TRUE(work->expanded());
  EXPECT_FALSE(switchNamed("Công việc").value());

  clickSwitch("Công việc");
  ASSERT_TRUE(waitUntil([&] { return lastSaved()["disabled_types"].empty(); }));
  ASSERT_TRUE(waitUntil([&] { return findByText(page, "Nhận tất cả · 3 loại") != nullptr; }));

  clickSwitch("Xong việc");
  ASSERT_TRUE(waitUntil([&] { return lastSaved()["disabled_types"] == Json::array({"task_done"}); }));
  EXPECT_NE(findByText(page, "Nhận 2 / 3 loại"), nullptr);
}

TEST_F(NotificationPageTest, TheTestNoticeReachesTheDaemonWhateverTheOtherSwitchesSay) {
  showPage(false);
  bus.startDaemon();
  clickSwitch("Nhận thông báo");   // muted: the test notice still goes out
  clickSwitch("Âm thanh");         // silent: it carries the hint
  ASSERT_TRUE(waitUntil([&] { return !lastSaved().value("sound_enabled", true); }));
  auto* button = findByText(page, "Gửi thử");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(qv::test::click(*button));
  std::vector<test::NotifyCall> calls;
  ASSERT_TRUE(waitUntil([&] {
    calls = bus.notifyCalls();
    return !calls.empty();
  }, 20000));
  EXPECT_EQ(calls.back().appName, "Quorvel");
  EXPECT_EQ(calls.back().summary, "Quorvel");
  EXPECT_EQ(calls.back().body, "Thông báo hoạt động bình thường 🎉");
  EXPECT_EQ(calls.back().suppressSound, std::optional<bool>(true));
}

TEST_F(NotificationPageTest, DarkThemeWithAnOpenCardAndQuietHours) {
  ui::installAppTheme(ui::Brightness::dark);
  showPage(false);
  clickSwitch("Giờ yên lặng");
  ASSERT_TRUE(waitUntil([&] { return findByText(page, "Không báo từ 22:00 đến 07:00 (cuộc gọi tổng đài vẫn đổ chuông).") != nullptr; }));
  ASSERT_TRUE(qv::test::click(*header(*mappedOfType<CategoryGroupCard>(*page)[0])));
  manual.advance(200);
  settle();
  screenshot("notification-settings-dark");
}

TEST_F(NotificationPageTest, AsTheSectionsScreenOverABlackHostThePageShowsThePageColourInBothThemes) {
  showPage(false, qv::test::makeBlackBackdrop());
  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    SCOPED_TRACE(theme == ui::Brightness::light ? "light" : "dark");
    ui::installAppTheme(theme);
    const ui::AppPalette& palette = ui::AppPalette::forBrightness(theme);
    // Beside the column, which stands in the middle of the wider page.
    EXPECT_TRUE(showsColour(*page, 8, page->get_allocated_height() - 8, palette.page));
    Gtk::Widget* send = findByName(page, "Gửi thử");
    ASSERT_NE(send, nullptr);
    EXPECT_TRUE(showsColour(*send, 6, send->get_allocated_height() / 2, palette.surface)) << "inside \"Gửi thử\"";
    screenshot(theme == ui::Brightness::light ? "notification-settings-section-light" : "notification-settings-section-dark");
  }
}

TEST_F(NotificationPageTest, AFailedTypeListShowsItsCardAndTheOtherRowsStayUsable) {
  fixture.server.script(Json::array({{{"path", "/api/v1/app/api-notification"}, {"action", "types"}, {"status", 500},
                                      {"body", {{"status", "error"}, {"message", "Lỗi máy chủ"}}}}}));
  page = Gtk::make_managed<NotificationSettingsPage>(false);
  page->setScope(fixture.scope.get());
  show(*page);
  ASSERT_TRUE(waitUntil([&] {
    settle();
    return findByText(page, "Theo hạng mục") != nullptr;
  }, 20000));
  // The fixed text, then the failure's own.
  const std::string prefix = "Không tải được danh sách hạng mục — máy chủ chưa cập nhật API thông báo mới.\n";
  bool shown = false;
  for (auto* label : mappedOfType<Gtk::Label>(*page)) {
    const std::string text = label->get_text();
    shown = shown || (text.starts_with(prefix) && text.find("500") != std::string::npos);
  }
  EXPECT_TRUE(shown);
  clickSwitch("Tin nhắn mới");
  EXPECT_TRUE(waitUntil([&] { return !lastSaved().value("chat_enabled", true); }));
}

}  // namespace
}  // namespace qv::settings
