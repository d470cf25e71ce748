#include "app/core/core_startup.h"

#include <gtkmm.h>

#include "app/core/core_app_paths.h"
#include "app/core/core_app_state.h"
#include "app/core/core_cipher_probe_log.h"
#include "app/core/core_date_symbols.h"
#include "app/core/core_diagnostic_log.h"
#include "app/core/core_keep_on_top.h"
#include "app/core/core_language.h"
#include "app/core/core_main_window.h"
#include "app/core/core_root_scope.h"
#include "app/core/core_stuck_key_guard.h"
#include "app/root/root_app.h"
#include "engine/toolkit/toolkit_channel.h"
#include "engine/toolkit/toolkit_image_cache.h"
#include "engine/toolkit/toolkit_keyboard.h"

namespace qv::core {

void configureImageCache() {
  ImageCache::instance().setMaximumSize(200);
  ImageCache::instance().setMaximumSizeBytes(157286400);
}

void startApplication(QvEngine* engine) {
  // 1. The toolkit's bindings: gtkmm, the channels, the keyboard.
  Gtk::Main::init_gtkmm_internals();
  setChannelMessenger(qv_engine_get_messenger(engine));
  installToolkitKeyboard(engine);
  // 2. Not awaited.
  installStuckKeyGuard(engine);
  // 3.
  qv_startup_trace("app: preparing the window");
  initMainWindow([engine] {
    qv_startup_trace("app: window prepared");
    configureImageCache();       // 4.
    initializeDateFormatting();  // 5.
    AppState::load(applicationSupportFolder(), [engine](std::shared_ptr<AppState> state) {  // 6.
      qv_startup_trace("app: state file loaded");
      applyAppLanguage(state->language());                                  // 7.
      installErrorHooks(DiagnosticLog::instance(), state->deviceId());      // 8.
      state->loadAccounts([engine, state] {                                 // 9.
        qv_startup_trace("app: saved accounts loaded");
        restoreKeepOnTop(*state);                                           // 10.
        logDbCipherVersion();                                               // 11.
        root::showRootApp(engine, state);                                   // 12.
        qv_startup_trace("app: root built");
      });
    });
  });
}

}  // namespace qv::core
