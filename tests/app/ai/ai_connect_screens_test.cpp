// The company's AI connection screens in real windows over a real account and the scripted
// server: the server keys panel and its dialog, the company machines, this machine's card, the
// activity page and the handbook.
#include <gtest/gtest.h>

#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <gtkmm/window.h>

#include <fstream>
#include <sstream>

#include "app/ai/platform/activity/activity_handbook_dialog.h"
#include "app/ai/platform/activity/ai_activity_page.h"
#include "app/ai/platform/connections/ai_connections_machines_panel.h"
#include "app/ai/platform/connections/ai_connections_server_panel.h"
#include "app/ai/platform/connections/connections_provider_dialog.h"
#include "app/ai/platform/store/ai_store_catalog.h"
#include "app/ai/platform/store/ai_store_local_cli_card.h"
#include "app/ai/platform/worker/ai_worker_holders.h"
#include "app/ai/platform/worker/ai_worker_loop.h"
#include "app/ai/platform/worker/ai_worker_usage_tracker.h"
#include "app/core/core_app_state.h"
#include "app/core/core_root_scope.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "engine/toolkit/toolkit_view.h"
#include "tests/app/ai/ai_test_widgets.h"
#include "tests/app/shell/shell_inbox_test_support.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ai {
namespace {

using qv::test::findAllByText;
using qv::test::findByName;
using qv::test::findByText;
using qv::test::waitUntil;

// Shows a slot's widget under a view that carries the account's scope, inside a notice host.
class ScopedHolder : public View {
 public:
  explicit ScopedHolder(std::function<Gtk::Widget*()> make) : make_(std::move(make)) {}

 protected:
  Gtk::Widget* build() override { return make_(); }

 private:
  std::function<Gtk::Widget*()> make_;
};

Json fixtureData(const std::string& name) {
  std::ifstream in(qv::test::TestServer::fixturesDir() + "/api-ai/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return Json::parse(text.str());
}

Gtk::Window* openWindowShowing(const std::string& text) {
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    if (window->get_visible() && findByText(window, text)) return window;
  }
  return nullptr;
}

using test::firstOf;

// Waits until the dialog has come in and stopped fitting its height, so a click lands where its
// control is drawn.
::testing::AssertionResult settled(Gtk::Window& dialog, const std::function<void()>& passTime) {
  dialog.present();
  passTime();
  if (!qv::test::waitForFrame(dialog)) return ::testing::AssertionFailure() << "no frame";
  auto* frame = firstOf<ui::RichDialogFrame>(dialog);
  if (frame && !waitUntil([frame] { return frame->opening().progress() >= 1; })) {
    return ::testing::AssertionFailure() << "still fading in";
  }
  int lastHeight = -1;
  const bool still = waitUntil([&] {
    passTime();
    qv::test::waitForFrame(dialog);
    const int height = dialog.get_height();
    const bool same = height == lastHeight;
    lastHeight = height;
    return same;
  });
  return still ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "its height kept changing";
}

class ConnectScreensTest : public shell::test::ShellWindowTest {
 protected:
  ConnectScreensTest() : shell::test::ShellWindowTest(980, 760) {}
  void SetUp() override {
    shell::test::ShellWindowTest::SetUp();
    open();
    CliUsageTracker::instance().resetForTest();
  }
  void TearDown() override {
    CliUsageTracker::instance().resetForTest();
    shell::test::ShellWindowTest::TearDown();
  }

  const CatalogApp& app(const std::string& id) { return *catalogAppById(id); }

  // Shows what make builds, reading from scope (the account's by default); returns its host.
  Gtk::Widget* mount(std::function<Gtk::Widget*()> make, Scope* scope = nullptr) {
    auto* holder = Gtk::make_managed<ScopedHolder>(std::move(make));
    holder->setScope(scope ? scope : fixture().scope.get());
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    host->add(*holder);
    if (Gtk::Widget* shown = window().get_child()) gtk_widget_destroy(shown->gobj());
    show(*host);
    qv::test::waitForIdle();
    return host;
  }

  // The bodies of the recorded requests of the AI module with that action, oldest first.
  std::vector<Json> sent(const std::string& action) {
    std::vector<Json> bodies;
    for (const Json& request : fixture().server.requests()) {
      const Json body = request.value("body", Json::object());
      if (request.value("path", "") == "/api/v1/app/api-ai" && body.is_object() && body.value("action", "") == action) {
        bodies.push_back(body);
      }
    }
    return bodies;
  }

  bool shows(const std::string& text, Gtk::Widget* root = nullptr) {
    return waitUntil([&] { return findByText(root ? root : &window(), text) != nullptr; });
  }

  std::string deviceId() { return fixture().scope->read(core::authStoreProvider)->deviceId(); }
};

Json providersBootstrap(bool canManage) {
  return Json{{"can_manage", canManage},
              {"vendors", Json::array({{{"id", "claude"},
                                        {"url", "https://api.anthropic.test"},
                                        {"models", {"claude-sonnet-4-5", "claude-haiku-4-5"}},
                                        {"key_hint", "sk-ant-…"},
                                        {"site", "https://console.anthropic.test/keys"}}})},
              {"providers", Json::array({{{"id", 7}, {"vendor", "claude"}, {"name", "Claude chính"}, {"model", "claude-sonnet-4-5"},
                                          {"key_mask", "sk-…9f2"}, {"is_active", true}, {"is_default", true},
                                          {"status", "healthy"}, {"channels", 2}, {"total_requests", 40}},
                                         {{"id", 8}, {"vendor", "claude"}, {"name", "Key dự phòng"}, {"model", "claude-haiku-4-5"},
                                          {"is_active", true}, {"status", "error"}, {"last_error", "401 invalid x-api-key"}}})}};
}

TEST_F(ConnectScreensTest, AManagersKeysShowTheirHealthAndATestReportsItsLatency) {
  const Json bootstrap = providersBootstrap(true);
  mount([&] { return buildServerProviderPanel(app("claude"), bootstrap, bootstrap["providers"].get<std::vector<Json>>()); });
  EXPECT_TRUE(shows("401 invalid x-api-key"));
  EXPECT_TRUE(shows("2 kênh tự động"));
  EXPECT_TRUE(shows("claude-sonnet-4-5 · key sk-…9f2 · 40 lượt"));
  EXPECT_TRUE(shows("Thêm key khác"));
  EXPECT_TRUE(shows("Lấy API key"));
  auto tests = findAllByText(&window(), "Kiểm tra");
  ASSERT_FALSE(tests.empty());
  qv::test::click(*tests.front());
  EXPECT_TRUE(shows("Kết nối tốt · 412 ms"));
  const auto bodies = sent("test");
  ASSERT_FALSE(bodies.empty());
  EXPECT_EQ(bodies.back().value("provider_id", Json()), Json("7"));
  screenshot("ai-connect-keys-panel-light");
}

TEST_F(ConnectScreensTest, WithoutTheRightOnlyTheTestButtonShows) {
  const Json bootstrap = providersBootstrap(false);
  mount([&] { return buildServerProviderPanel(app("claude"), bootstrap, bootstrap["providers"].get<std::vector<Json>>()); });
  EXPECT_TRUE(shows("Key dự phòng"));
  EXPECT_FALSE(findAllByText(&window(), "Kiểm tra").empty());
  EXPECT_EQ(findByName(&window(), "Thêm"), nullptr);
  EXPECT_EQ(findByText(&window(), "Thêm key khác"), nullptr);
  EXPECT_EQ(findByText(&window(), "Lấy API key"), nullptr);
  mount([&] { return buildServerProviderPanel(app("claude"), bootstrap, {}); });
  EXPECT_TRUE(shows("Chưa có kết nối. Nhờ quản trị viên (quyền \"Nhà cung cấp AI\") thêm API key."));
}

TEST_F(ConnectScreensTest, ANewKeyMustBeTypedAndAFailedTestsRetryEditsTheStoredOne) {
  const Json bootstrap = providersBootstrap(true);
  mount([] { return Gtk::make_managed<Gtk::Box>(); });
  std::optional<std::optional<std::string>> answer;
  auto* dialog = new ProviderConnectDialog(&window(), *fixture().scope, {"claude", "Claude", [bootstrap] { return bootstrap; }},
                                           bootstrap["vendors"][0], std::nullopt,
                                           [&](std::optional<std::string> saved) { answer = saved; });
  ASSERT_TRUE(settled(*dialog, [this] { clock_->advance(200); }));
  EXPECT_EQ(dialog->modelField().get_text(), "claude-sonnet-4-5");
  Gtk::Widget* connect = findByName(dialog, "Kết nối");
  ASSERT_NE(connect, nullptr);
  qv::test::click(*connect);
  qv::test::waitForIdle();
  ASSERT_FALSE(answer.has_value()) << "closed with " << (answer && *answer ? **answer : "none");
  EXPECT_TRUE(shows("Nhập API key", dialog));
  EXPECT_TRUE(sent("save").empty());

  fixture().server.script(Json::array({{{"path", "/api/v1/app/api-ai"}, {"action", "save"}, {"times", 1}, {"status", 200},
                                        {"body", fixtureData("save_test_failed.json")}}}));
  dialog->keyField().set_text("  sk-ant-new  ");
  qv::test::click(*connect);
  EXPECT_TRUE(shows("Đã lưu nhưng gọi thử lỗi: 401", dialog));
  EXPECT_FALSE(answer.has_value()) << "the dialog stays open";
  ASSERT_FALSE(sent("save").empty());
  EXPECT_EQ(sent("save").back().value("api_key", ""), "sk-ant-new");
  EXPECT_FALSE(sent("save").back().contains("provider_id"));
  EXPECT_FALSE(sent("save").back().contains("api_url")) << "the address stays hidden";
  ASSERT_TRUE(waitUntil([&] { return !dialog->busy(); }));
  qv::test::click(*connect);
  ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(sent("save").back().value("provider_id", Json()), Json("22")) << "the retry edits what was stored";
  EXPECT_EQ(answer->value_or(""), "Đã kết nối Claude · 380 ms");
}

TEST_F(ConnectScreensTest, AnEditWithAnEmptyKeyKeepsTheStoredKey) {
  const Json bootstrap = providersBootstrap(true);
  mount([] { return Gtk::make_managed<Gtk::Box>(); });
  std::optional<std::optional<std::string>> answer;
  auto* dialog = new ProviderConnectDialog(&window(), *fixture().scope, {"claude", "Claude", {}},
                                           bootstrap["vendors"][0], bootstrap["providers"][0],
                                           [&](std::optional<std::string> saved) { answer = saved; });
  ASSERT_TRUE(settled(*dialog, [this] { clock_->advance(200); }));
  EXPECT_EQ(dialog->keyField().get_placeholder_text(), "Để trống = giữ key sk-…9f2");
  EXPECT_EQ(dialog->nameField().get_text(), "Claude chính");
  Gtk::Widget* save = findByName(dialog, "Lưu & kiểm tra");
  ASSERT_NE(save, nullptr);
  qv::test::click(*save);
  ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
  const Json body = sent("save").back();
  EXPECT_EQ(body.value("provider_id", Json()), Json("7"));
  EXPECT_FALSE(body.contains("api_key"));
  EXPECT_EQ(body.value("name", ""), "Claude chính");
}

TEST_F(ConnectScreensTest, MachinesListOnlineFirstWithTheirAgeAndRemoval) {
  const Json bootstrap{
      {"can_manage", true},
      {"providers", Json::array()},
      {"local_agents",
       Json::array({{{"id", 41}, {"engine", "claude"}, {"device_name", "Máy kho"}, {"online", false}, {"last_seen_ago", 150},
                     {"owner", {{"name", "Lan"}}}},
                    {{"id", 42}, {"engine", "claude"}, {"device_name", "Máy quầy"}, {"online", true}, {"cli_model", "opus"},
                     {"cli_model_label", "Opus"}, {"channels", 3}, {"device_id", deviceId()}, {"is_mine", true}},
                    {{"id", 43}, {"engine", "claude"}, {"device_name", "Máy cũ"}, {"last_seen_ago", 90000},
                     {"fallback_provider_id", "7"}}})}};
  mount([&] { return buildCompanyMachinesPanel(app("claude"), bootstrap); });
  EXPECT_TRUE(shows("1/3 đang mở"));
  EXPECT_TRUE(shows("Lan · tắt 2 phút trước"));
  EXPECT_TRUE(shows("tắt 1 ngày trước · có dự phòng riêng"));
  EXPECT_TRUE(shows("Máy này"));
  EXPECT_TRUE(shows("3 kênh"));
  Gtk::Widget* quay = findByText(&window(), "Máy quầy");
  Gtk::Widget* kho = findByText(&window(), "Máy kho");
  ASSERT_TRUE(quay && kho);
  int yQuay = 0, yKho = 0, x = 0;
  quay->translate_coordinates(window(), 0, 0, x, yQuay);
  kho->translate_coordinates(window(), 0, 0, x, yKho);
  EXPECT_LT(yQuay, yKho) << "the online machine comes first";
  screenshot("ai-connect-machines-light");
}

TEST_F(ConnectScreensTest, AManyMachinesListScrollsInsideItsCardToTheLastMachine) {
  Json machines = Json::array();
  for (int i = 0; i < 300; ++i) {
    machines.push_back({{"id", 100 + i}, {"engine", "claude"}, {"device_name", "Máy số " + std::to_string(i)},
                        {"online", true}, {"owner", {{"name", "Nhân viên " + std::to_string(i)}}}});
  }
  mount([&] {
    return buildCompanyMachinesPanel(app("claude"),
                                     Json{{"can_manage", true}, {"providers", Json::array()}, {"local_agents", machines}});
  });
  EXPECT_TRUE(shows("300/300 đang mở"));
  EXPECT_TRUE(shows("Máy số 0"));
  EXPECT_EQ(findByText(&window(), "Máy số 299"), nullptr) << "rows out of view are not built";
  Gtk::Widget* first = findByText(&window(), "Máy số 0");
  ASSERT_NE(first, nullptr);
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(first->get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
  ASSERT_NE(scroller, nullptr);
  EXPECT_LT(scroller->get_allocated_height(), window().get_allocated_height()) << "the list scrolls within the card";
  auto adjustment = scroller->get_vadjustment();
  ASSERT_TRUE(waitUntil([&] {
    adjustment->set_value(adjustment->get_upper());
    return findByText(&window(), "Máy số 299") != nullptr;
  }));
  EXPECT_NE(findByName(&window(), "Thêm"), nullptr) << "a scrolled-in row keeps its menu";
}

TEST_F(ConnectScreensTest, WithoutTheProgramTheCardOffersTheInstallCommand) {
  mount([&] { return buildLocalCliCard(app("claude"), std::nullopt, Json::object()); });
  EXPECT_TRUE(shows("Chưa tìm thấy"));
  EXPECT_TRUE(shows("Tìm lại"));
  EXPECT_EQ(findByText(&window(), "Xem hoạt động"), nullptr);
  EXPECT_EQ(findByText(&window(), "Ngắt kết nối"), nullptr);
  EXPECT_EQ(findByText(&window(), "Nhận việc AI từ hệ thống"), nullptr);
  Gtk::Widget* copy = findByName(&window(), "Chép lệnh");
  ASSERT_NE(copy, nullptr);
  qv::test::click(*copy);
  EXPECT_TRUE(shows("Đã chép lệnh cài"));
  EXPECT_EQ(qv::test::clipboardOfTheDisplay(), "npm install -g @anthropic-ai/claude-code");
}

TEST_F(ConnectScreensTest, AFoundProgramWaitsForItsTestAndAnErrorShowsInRed) {
  CliCheck found{std::string("/usr/local/bin/claude"), std::string("2.1.0"), false, std::nullopt, std::nullopt};
  mount([&] { return buildLocalCliCard(app("claude"), found, Json::object()); });
  EXPECT_TRUE(shows("Chờ kết nối"));
  EXPECT_TRUE(shows("/usr/local/bin/claude"));
  EXPECT_TRUE(shows("Kết nối"));
  found.error = "Chưa đăng nhập";
  mount([&] { return buildLocalCliCard(app("claude"), found, Json::object()); });
  EXPECT_TRUE(shows("Lỗi"));
  EXPECT_TRUE(shows("Chưa đăng nhập"));
}

TEST_F(ConnectScreensTest, AConnectedCardShowsItsJobTypesWithTheMachineDefaultInAmber) {
  const CliCheck connected{std::string("/usr/local/bin/claude"), std::string("2.1.0"), true, std::nullopt, std::nullopt};
  const Json bootstrap{{"local_agents", Json::array({{{"id", 51}, {"engine", "claude"}, {"device_id", deviceId()},
                                                       {"is_mine", true}, {"name", "Claude Code · máy quầy"}}})}};
  mount([&] { return buildLocalCliCard(app("claude"), connected, bootstrap); });
  EXPECT_TRUE(shows("Đã kết nối"));
  EXPECT_TRUE(shows("Nhận việc AI từ hệ thống"));
  EXPECT_TRUE(shows("Xem hoạt động"));
  EXPECT_TRUE(shows("Chưa gắn kênh nào"));
  EXPECT_TRUE(shows("Mặc định máy"));
  EXPECT_TRUE(shows("«Mặc định máy» = dùng model đang đặt trong Claude Code trên máy này — nên chọn model cụ thể để kiểm soát "
                    "hạn mức."));
  Gtk::Widget* split = findByText(&window(), "Tách thêm loại");
  ASSERT_NE(split, nullptr);
  qv::test::click(*split);
  Gtk::Window* dialog = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (dialog = openWindowShowing("Tạo loại")) != nullptr; }));
  ASSERT_TRUE(settled(*dialog, [this] { clock_->advance(200); }));
  EXPECT_NE(findByText(dialog, "Mức suy nghĩ"), nullptr);
  Gtk::Widget* create = findByName(dialog, "Tạo loại");
  ASSERT_NE(create, nullptr);
  qv::test::click(*create);
  ASSERT_TRUE(waitUntil([&] { return !sent("cli_variant").empty(); }));
  const Json body = sent("cli_variant").back();
  EXPECT_EQ(body.value("provider_id", Json()), Json("51"));
  EXPECT_EQ(body.value("cli_model", ""), "haiku");
  EXPECT_TRUE(shows("Đã tạo loại mới — chọn loại này ở Kênh › Cấu hình › AI"));
  screenshot("ai-connection-claude-light");
}

// The worker's state changes with every job; the card's buttons must stay the same widgets, or
// a press that a change lands in the middle of is lost with the button it began on.
TEST_F(ConnectScreensTest, TheWorkersJobsChangeItsPillsAndLeaveTheCardsButtonsInPlace) {
  std::function<void(AiWorkerStatus)> emit;
  Scope scope(*fixture().scope, {overrideWith(aiWorkerProvider, [&emit](Ref& ref) {
                emit = ref.emitter<AiWorkerStatus>();
                return AiWorkerStatus{};
              })});
  const CliCheck connected{std::string("/usr/local/bin/claude"), std::string("2.1.0"), true, std::nullopt, std::nullopt};
  const Json bootstrap{{"local_agents", Json::array({{{"id", 51}, {"engine", "claude"}, {"device_id", deviceId()},
                                                       {"is_mine", true}, {"name", "Claude Code · máy quầy"},
                                                       {"channels", 2}}})}};
  Gtk::Widget* host = mount([&] { return buildLocalCliCard(app("claude"), connected, bootstrap); }, &scope);
  ASSERT_TRUE(shows("Đang trả lời 2 kênh"));
  ASSERT_TRUE(emit);
  Gtk::Widget* activity = findByText(&window(), "Xem hoạt động");
  Gtk::Widget* handbook = findByText(&window(), "Cẩm nang AI");
  ASSERT_NE(activity, nullptr);
  ASSERT_NE(handbook, nullptr);
  AiWorkerStatus busy;
  busy.busy = true;
  busy.done = 3;
  emit(busy);
  EXPECT_TRUE(shows("Đang viết…"));
  EXPECT_TRUE(shows("Đã xử lý 3 việc"));
  AiWorkerStatus paused;
  paused.done = 4;
  paused.failed = 1;
  paused.message = "Hết hạn mức";
  paused.paused = true;
  emit(paused);
  EXPECT_TRUE(shows("Hết hạn mức"));
  EXPECT_TRUE(shows("1 lỗi"));
  EXPECT_TRUE(waitUntil([&] { return findByText(&window(), "Đang viết…") == nullptr; }));
  EXPECT_EQ(findByText(&window(), "Xem hoạt động"), activity);
  EXPECT_EQ(findByText(&window(), "Cẩm nang AI"), handbook);
  // The child scope goes before the test ends: the card that reads from it goes first.
  gtk_widget_destroy(host->gobj());
}

TEST_F(ConnectScreensTest, ACodexJobTypesDialogOffersNoLevelAndSendsItsStoredOneBack) {
  const CliCheck connected{std::string("/usr/local/bin/codex"), std::string("0.40"), true, std::nullopt, std::nullopt};
  const Json bootstrap{{"local_agents", Json::array({{{"id", 61}, {"engine", "codex"}, {"device_id", deviceId()},
                                                       {"is_mine", true}, {"name", "Codex quầy"}, {"cli_model", "gpt-5"},
                                                       {"cli_effort", "high"}}})}};
  mount([&] { return buildLocalCliCard(app("chatgpt"), connected, bootstrap); });
  Gtk::Widget* row = findByName(&window(), "Codex quầy");
  ASSERT_NE(row, nullptr);
  qv::test::click(*row);
  Gtk::Window* dialog = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (dialog = openWindowShowing("Model cho loại này")) != nullptr; }));
  ASSERT_TRUE(settled(*dialog, [this] { clock_->advance(200); }));
  EXPECT_EQ(findByText(dialog, "Mức suy nghĩ"), nullptr);
  Gtk::Widget* save = findByName(dialog, "Lưu");
  ASSERT_NE(save, nullptr);
  qv::test::click(*save);
  ASSERT_TRUE(waitUntil([&] { return !sent("cli_update").empty(); }));
  EXPECT_EQ(sent("cli_update").back().value("cli_effort", ""), "high");
  EXPECT_EQ(sent("cli_update").back().value("cli_model", ""), "gpt-5");
  EXPECT_TRUE(shows("Đã đổi model"));
}

TEST_F(ConnectScreensTest, TheActivityPageWithoutRunsReadsZeroesAndDashes) {
  mount([] { return buildCliLimitsPage(); });
  EXPECT_TRUE(shows("0 / 0"));
  EXPECT_FALSE(findAllByText(&window(), "—").empty());
  EXPECT_TRUE(shows("Chưa có lượt chạy nào. Viết bằng AI với Claude Code / Codex hoặc để máy nhận việc từ hệ thống — mọi lượt "
                    "sẽ hiện ở đây."));
  EXPECT_TRUE(shows("Chưa đăng ký CLI nào cho máy này — kết nối ở trang Claude / ChatGPT."));
}

// Runs end and jobs come every few seconds while the worker takes them: the figures and lines
// change, but the tiles and the switch stay the same widgets, so a reading or a click on them
// never meets one being replaced.
TEST_F(ConnectScreensTest, RunsAndJobsChangeTheActivityFiguresAndLeaveTilesAndSwitchInPlace) {
  std::function<void(AiWorkerStatus)> emit;
  AiWorkerStatus taking;
  taking.agents = 1;
  Scope scope(*fixture().scope, {overrideWith(aiWorkerProvider, [&emit, taking](Ref& ref) {
                emit = ref.emitter<AiWorkerStatus>();
                return taking;
              }),
              override(aiWorkerEnabledProvider, std::optional<bool>(true))});
  Gtk::Widget* host = mount([] { return buildCliLimitsPage(); }, &scope);
  ASSERT_TRUE(emit);
  Gtk::Widget* runsTile = findByText(&window(), "Lượt chạy CLI");
  Gtk::Widget* toggle = qv::test::findByRole(&window(), ATK_ROLE_TOGGLE_BUTTON);
  ASSERT_NE(runsTile, nullptr);
  ASSERT_NE(toggle, nullptr);
  CliUsageTracker& tracker = CliUsageTracker::instance();
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    AiWorkerStatus busy = taking;
    busy.busy = true;
    busy.done = n - 1;
    emit(busy);
    CliRunPtr run = tracker.beginRun("claude", "Viết lời chào", "Việc từ hệ thống");
    clock_->advance(1500);
    tracker.finishRun(run, std::string("Xin chào"), std::nullopt);
    AiWorkerStatus done = taking;
    done.done = n;
    emit(done);
    EXPECT_TRUE(waitUntil([&] { return findByName(&window(), "Lượt chạy CLI: " + std::to_string(n)) != nullptr; }));
    EXPECT_TRUE(shows("Đang nhận việc AI từ hệ thống (1 CLI) · đã xử lý " + std::to_string(n)));
    EXPECT_EQ(findByText(&window(), "Lượt chạy CLI"), runsTile);
    EXPECT_EQ(qv::test::findByRole(&window(), ATK_ROLE_TOGGLE_BUTTON), toggle);
  }
  // The child scope goes before the test ends: the page that reads from it goes first.
  gtk_widget_destroy(host->gobj());
}

TEST_F(ConnectScreensTest, TheRunningCardAppendsStreamedTextAndKeepsItsEndInView) {
  // An answer of short lines, and one that is a single paragraph growing without a line break.
  const struct {
    const char* name;
    std::function<std::string(int)> delta;
  } streams[] = {
      {"lines", [](int n) { return "Dòng " + std::to_string(n) + " của câu trả lời\n"; }},
      {"one paragraph",
       [](int n) { return "đoạn " + std::to_string(n) + " của một câu trả lời dài, vẫn chưa xuống dòng lần nào; "; }},
  };
  CliUsageTracker& tracker = CliUsageTracker::instance();
  for (const auto& stream : streams) {
    SCOPED_TRACE(stream.name);
    CliRunPtr run = tracker.beginRun("claude", "Viết lời chào", "Việc từ hệ thống");
    mount([] { return buildCliLimitsPage(); });
    EXPECT_TRUE(shows("Đang chờ AI trả lời…"));
    Gtk::TextView* view = nullptr;
    std::string expected;
    for (int n = 0; n < 40; ++n) {
      const std::string delta = stream.delta(n);
      run->text += delta;
      expected += delta;
      clock_->advance(CliUsageTracker::kNoticeGapMs);
      tracker.notifySoon();
      ASSERT_TRUE(waitUntil([&] {
        if (!view) view = dynamic_cast<Gtk::TextView*>(qv::test::findByRole(&window(), ATK_ROLE_TEXT));
        return view && view->get_buffer()->get_text() == expected;
      })) << "delta " << n;
    }
    EXPECT_EQ(dynamic_cast<Gtk::TextView*>(qv::test::findByRole(&window(), ATK_ROLE_TEXT)), view) << "the same view grows";
    EXPECT_EQ(findByText(&window(), "Đang chờ AI trả lời…"), nullptr);
    EXPECT_TRUE(shows("Claude Code · " + std::to_string(g_utf8_strlen(expected.c_str(), -1)) + " ký tự"));
    auto adjustment = view->get_vadjustment();
    EXPECT_TRUE(waitUntil([&] {
      return adjustment->get_upper() > adjustment->get_page_size() &&
             adjustment->get_value() + adjustment->get_page_size() >= adjustment->get_upper() - 1;
    })) << "the output box shows its end";
    tracker.finishRun(run, expected, std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return qv::test::findByRole(&window(), ATK_ROLE_TEXT) == nullptr; }));
  }
}

TEST_F(ConnectScreensTest, AWeeklyWindowNearItsEndShowsSapHetInRed) {
  CliUsageSnapshot snapshot;
  const std::int64_t inTwoDays = clock_->nowMicros() / 1000 + 2LL * 24 * 60 * 60 * 1000;
  snapshot.windows = {{"session", "", 20, std::nullopt, ""}, {"week", "", 96, inTwoDays, "Jan 3, 9am"}};
  CliUsageTracker::instance().setUsageForTest(snapshot);
  mount([] { return buildCliLimitsPage(); });
  EXPECT_TRUE(shows("Sắp hết"));
  EXPECT_TRUE(shows("GIỚI HẠN HÀNG TUẦN"));
  EXPECT_TRUE(shows("Đã dùng 96%"));
  screenshot("ai-activity-light");
}

TEST_F(ConnectScreensTest, TheHandbookSearchesEveryToolAndCopiesTheFirstForm) {
  mount([] { return Gtk::make_managed<Gtk::Box>(); });
  auto* dialog = new AiHandbookDialog(&window(), fixture().scope->read(session::apiClientProvider), "claude");
  ASSERT_TRUE(settled(*dialog, [this] { clock_->advance(200); }));
  EXPECT_TRUE(shows("Lệnh / trong phiên", dialog));
  EXPECT_EQ(findByText(dialog, "Lệnh / của Codex"), nullptr) << "only the chosen tool without a search";
  EXPECT_TRUE(shows("Lệnh có thể khác theo phiên bản, gói và hệ điều hành — gõ / (hoặc /help) trong từng công cụ để xem đúng "
                    "danh sách trên máy.",
                    dialog));
  dialog->setGuideQuery("  /Compact ");
  EXPECT_TRUE(shows("Lệnh / của Codex", dialog));
  EXPECT_EQ(findByText(dialog, "/status"), nullptr);
  dialog->setGuideQuery("");
  ASSERT_TRUE(settled(*dialog, [this] { clock_->advance(200); }));
  Gtk::Widget* clear = findByName(dialog, "/clear · /reset");
  ASSERT_NE(clear, nullptr);
  qv::test::click(*clear);
  EXPECT_TRUE(shows("Đã chép /clear · /reset", dialog));
  EXPECT_EQ(qv::test::clipboardOfTheDisplay(), "/clear");
  EXPECT_TRUE(qv::test::saveScreenshot(*dialog, qv::test::screenshotPath("ai-handbook-light")));
  dialog->setGuideQuery("không có gì như vậy");
  EXPECT_TRUE(shows("Không tìm thấy nội dung phù hợp", dialog));
  delete dialog;
}

}  // namespace
}  // namespace qv::ai
