// Shared pieces of the sign-in screen tests: a window at a chosen local time (a manual clock),
// the scripted server, an application state in a fresh folder, a sign-in action that records
// what it was given, and the engine's view with its keyboard pipeline around the screen.
#pragma once

#include <glib.h>
#include <glib/gstdio.h>
#include <gtkmm/button.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "app/signin/signin_login_screen.h"
#include "app/signin/signin_server_dialog.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "platform/clock/platform_clock.h"
#include "tests/server/test_server.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/ui/ui_engine_view.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::signin {

inline constexpr int kGuardSeconds = 30;

// Epoch milliseconds of a local time on 10 March 2026.
inline std::int64_t localMillis(int hour, int minute, int second = 0) {
  GDateTime* t = g_date_time_new_local(2026, 3, 10, hour, minute, second);
  const std::int64_t ms = g_date_time_to_unix(t) * 1000;
  g_date_time_unref(t);
  return ms;
}

class SigninTest : public test::UiTest {
 protected:
  SigninTest() : test::UiTest(1000, 780) { ui::loadAppFonts(QV_TEST_ASSETS_DIR); }

  void SetUp() override {
    test::UiTest::SetUp();
    ui::installAppTheme(ui::Brightness::light);
  }
  void TearDown() override {
    screen_ = nullptr;
    test::UiTest::TearDown();
  }

  // Starts the clock at a local time; call before makeScreen.
  void startAt(int hour, int minute, int second = 0) {
    scoped_.reset();
    clock_ = std::make_unique<ManualClock>(localMillis(hour, minute, second));
    scoped_.emplace(*clock_);
  }

  // Saved accounts as the secure store's fallback file holds them (no keyring needed).
  void seedAccounts(const std::vector<core::StoredSession>& accounts) {
    nlohmann::ordered_json record;
    record["active"] = nullptr;
    record["accounts"] = nlohmann::ordered_json::array();
    for (const auto& a : accounts) record["accounts"].push_back(a.toJson());
    std::ofstream(folder_.file("accounts.json")) << record.dump();
  }
  // From now on screens are shown as the program shows them: the root of the engine's view, whose
  // keyboard pipeline sees every key before the window does.
  void useEngineView() {
    engine_ = test::hostEngineView(window(), QV_TEST_APP_LIBRARY, kGuardSeconds * 1000);
    ASSERT_NE(engine_, nullptr);
  }

  void seedStateFile(const Json& values) { std::ofstream(folder_.file("app_state.json")) << values.dump(); }

  std::shared_ptr<core::AppState> loadState() {
    std::shared_ptr<core::AppState> loaded;
    core::SecureEntryNames names;
    g_autofree gchar* uuid = g_uuid_string_random();
    names.accounts = std::string("test.") + uuid + ".accounts";
    names.session = std::string("test.") + uuid + ".session";
    core::AppState::load(folder_.path(), [&](std::shared_ptr<core::AppState> s) { loaded = s; }, names);
    EXPECT_TRUE(test::pumpUntil([&] { return loaded != nullptr; }, nullptr, kGuardSeconds));
    bool accounts = false;
    loaded->loadAccounts([&] { accounts = true; });
    EXPECT_TRUE(test::pumpUntil([&] { return accounts; }, nullptr, kGuardSeconds));
    return loaded;
  }

  // The screen in the test window, its server the scripted one unless the state names another.
  LoginScreen& makeScreen(std::optional<std::string> message = std::nullopt, bool useTestServer = true) {
    if (!clock_) startAt(9, 30);
    if (!state_) state_ = loadState();
    if (useTestServer && !state_->currentServer()) {
      bool saved = false;
      state_->setCurrentServer(server_.baseUrl(), [&](const std::string&) { saved = true; });
      EXPECT_TRUE(test::pumpUntil([&] { return saved; }, nullptr, kGuardSeconds));
    }
    if (engine_ && screen_) {
      qv_engine_set_root_widget(engine_, nullptr);  // the view held the only reference
      screen_ = nullptr;
    }
    delete screen_;  // one screen in the window at a time
    auth_ = auth::AuthService::create("desk-00112233445566778899aabbccddeeff");
    auto actions = std::make_shared<auth::SignInActions>(
        state_,
        [this](const core::StoredSession& session, auth::SignInDone done) {
          signedIn_.push_back(session);
          done(signInFailure_);
        },
        auth_);
    screen_ = Gtk::make_managed<LoginScreen>(state_, std::move(actions), std::move(message),
                                             LoginScreenOptions{QV_TEST_ASSETS_DIR, backdrop_});
    if (engine_) {
      qv_engine_set_root_widget(engine_, GTK_WIDGET(screen_->gobj()));
      screen_->show_all();
      test::waitForIdle();
    } else {
      show(*screen_);
    }
    return *screen_;
  }

  // The backdrop the next screen made by makeScreen shows its scene with; none: the page colour.
  std::function<Gtk::Widget*(core::ChatWallpaper)> backdrop_;

  // Lets the entrance animations finish, then waits for a drawn frame.
  void settle() {
    clock_->advance(1000);
    test::waitForIdle();
  }

  bool waitFor(const std::function<bool()>& predicate) { return test::waitUntil(predicate, kGuardSeconds * 1000); }

  // Every label, button or entry showing text inside the screen.
  bool shows(const std::string& text) { return test::findByText(screen_, text) != nullptr; }

  Json loginRequests() {
    Json found = Json::array();
    for (const Json& r : server_.requests()) {
      if (r.value("path", "") == "/api/v1/app/api") found.push_back(r);
    }
    return found;
  }

  test::TestServer server_;
  std::unique_ptr<ManualClock> clock_;
  std::optional<ScopedClock> scoped_;
  qv::test::TempFolder folder_{"signin"};
  std::shared_ptr<core::AppState> state_;
  std::shared_ptr<auth::AuthService> auth_;
  LoginScreen* screen_ = nullptr;
  QvEngine* engine_ = nullptr;
  std::vector<core::StoredSession> signedIn_;
  std::optional<std::string> signInFailure_;
};

}  // namespace qv::signin
