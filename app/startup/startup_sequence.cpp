#include "app/startup/startup_sequence.h"

#include <gtkmm.h>

#include <memory>

#include "app/core/core_app_paths.h"
#include "app/core/core_app_state.h"
#include "app/core/core_date_symbols.h"
#include "app/core/core_diagnostic_log.h"
#include "app/core/core_keep_on_top.h"
#include "app/core/core_language.h"
#include "app/core/core_main_window.h"
#include "app/core/core_stuck_key_guard.h"
#include "app/root/root_app.h"
#include "app/signin/signin_login_screen.h"
#include "app/startup/startup_cipher_probe_log.h"
#include "app/store/store_key_early.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_channel.h"
#include "engine/toolkit/toolkit_frame_sync.h"
#include "engine/toolkit/toolkit_image_cache.h"
#include "engine/toolkit/toolkit_keyboard.h"

namespace qv::startup {
namespace {

// gtkmm, the keyboard and the windows' frame timing, before anything else touches them.
void bindToolkit(QvEngine* engine) {
  Gtk::Main::init_gtkmm_internals();
  installToolkitKeyboard(engine);
  installFrameSyncPolicy();
}

void configureImageCache() {
  ImageCache::instance().setMaximumSize(200);
  ImageCache::instance().setMaximumSizeBytes(157286400);
}

// The language and the error hooks follow the state file.
void applyAppState(const core::AppState& state) {
  core::applyAppLanguage(state.language());
  core::installErrorHooks(core::DiagnosticLog::instance(), state.deviceId());
}

// The theme's sheet is made and parsed while the saved accounts are read, rather than when the
// root is built after them: on an idle turn, once the keyring's reads have gone out.
void installStateThemeSoon(const core::AppState& state) {
  const auto mode = core::enumFromName(state.themeMode(), core::ThemeMode::system);
  Glib::signal_idle().connect_once(
      [mode] { ui::ensureAppTheme(ui::brightnessForMode(mode, ui::systemPrefersDark())); },
      Glib::PRIORITY_DEFAULT_IDLE);
}

void showRoot(QvEngine* engine, std::shared_ptr<core::AppState> state) {
  core::restoreKeepOnTop(*state);
  logDbCipherVersion();
  root::showRootApp(engine, state);
  qv_startup_trace("app: root built");
}

// The window's preparation and the reading of the state and the saved accounts run side by
// side; the root is built once both are done.
struct StartJoin {
  QvEngine* engine = nullptr;
  bool windowPrepared = false;
  std::shared_ptr<core::AppState> state;  // set once its accounts are loaded

  void showWhenBothDone() {
    if (windowPrepared && state) showRoot(engine, state);
  }
};

void loadSavedAccounts(std::shared_ptr<StartJoin> join, std::shared_ptr<core::AppState> state) {
  state->loadAccounts([join, state] {
    qv_startup_trace("app: saved accounts loaded");
    join->state = state;
    join->showWhenBothDone();
  });
}

// The saved accounts' keyring and file reads go out with the state file's, not after it.
void loadAppState(std::shared_ptr<StartJoin> join) {
  core::AppState::load(
      core::applicationSupportFolder(),
      [join](std::shared_ptr<core::AppState> state) {
        qv_startup_trace("app: state file loaded");
        applyAppState(*state);
        loadSavedAccounts(join, state);
        installStateThemeSoon(*state);
      },
      {}, core::AppState::AccountReads::alongside);
}

void prepareWindow(std::shared_ptr<StartJoin> join) {
  qv_startup_trace("app: preparing the window");
  core::initMainWindow([join] {
    qv_startup_trace("app: window prepared");
    join->windowPrepared = true;
    join->showWhenBothDone();
  });
}

}  // namespace

void preloadApplication(const char* assetsPath) { ui::preloadAppFonts(assetsPath); }

void startApplication(QvEngine* engine) {
  // Beside the window's preparation: the fonts on a loader thread (begun by the preload when the
  // engine ran it), joined by the first frame.
  ui::preloadAppFonts(qv_engine_get_assets_path(engine));
  // The two longest waits of the start go first: the login screen's samples, which need GTK's own
  // settings only, not gtkmm, and the state file, read on a background job and answered on a
  // later turn of the loop, once the toolkit below is bound.
  ui::warmAppFonts(signin::loginScreenFonts());
  auto join = std::make_shared<StartJoin>();
  join->engine = engine;
  // The platform channels first: the saved accounts' keyring reads leave with the state file's.
  setChannelMessenger(qv_engine_get_messenger(engine));
  loadAppState(join);
  // The database key every account shares: the account the start opens finds it read.
  store::readDbKeyEarly();
  bindToolkit(engine);
  core::installStuckKeyGuard(engine);  // not awaited
  configureImageCache();
  core::initializeDateFormatting();
  prepareWindow(join);
}

}  // namespace qv::startup
