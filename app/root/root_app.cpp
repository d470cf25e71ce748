#include "app/root/root_app.h"

#include <gtk/gtk.h>
#include <gtkmm/settings.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include <set>
#include <glibmm/main.h>

#include "app/core/core_app_state.h"
#include "app/core/core_close_writes.h"
#include "app/core/core_main_window.h"
#include "app/core/core_root_scope.h"
#include "app/core/core_window_manager.h"
#include "app/security/security_pin_lock_screen.h"
#include "app/shell/shell_main_shell.h"
#include "app/shell/shell_resume_refresh.h"
#include "app/session/session_folders.h"
#include "app/signin/signin_login_screen.h"
#include "app/ui_kit/ui_kit_assets.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_mist_store.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_tooltip_inside.h"
#include "app/ui_kit/ui_kit_wallpaper_backdrop.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_channel.h"
#include "engine/toolkit/toolkit_crossfade.h"
#include "engine/toolkit/toolkit_opened_windows.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::root {

namespace {

// Opening page and login screen replace each other over this; the shell fades in over it too.
constexpr int kFadeMs = 260;

// The page shown while an account opens: only a progress indicator.
Gtk::Widget* makeOpeningPage() {
  auto* page = Gtk::make_managed<Gtk::EventBox>();
  page->set_name("root-opening");
  page->get_style_context()->add_class("qv-bg-page");
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->set_size_request(32, 32);
  spinner->set_halign(Gtk::ALIGN_CENTER);
  spinner->set_valign(Gtk::ALIGN_CENTER);
  spinner->start();
  setAccessible(*spinner, core::kMainWindowTitle, AccessibleRole::progressBar);
  page->add(*spinner);
  return page;
}

// The scenes behind the login and lock screens animate, without a veil.
Gtk::Widget* makeSceneBackdrop(core::ChatWallpaper preset) {
  // The blurred mist is kept in the cache folder: a later start paints its first frame without blurring.
  ui::keepMistMasksIn(session::applicationCacheFolder() / "landscape");
  return Gtk::make_managed<ui::WallpaperBackdrop>(preset, true, 0.0);
}

}  // namespace

// The application frame: the home of the moment inside the state container, so every view
// below finds its scope. Made anew when the session or the language changes.
class RootFrame : public View {
 public:
  explicit RootFrame(Scope& scope) : home_(Gtk::make_managed<CrossFade>(kFadeMs)) {
    set_name("root-frame");
    setScope(&scope);
  }
  CrossFade& home() { return *home_; }

 protected:
  Gtk::Widget* build() override {
    return &keyed<CrossFade>("home", [this] { return home_; });
  }

 private:
  CrossFade* home_;
};

RootApp::RootApp(std::shared_ptr<core::AppState> appState, RootOptions options)
    : options_(std::move(options)), host_(std::make_unique<SessionHost>(appState, options_.host)) {
  set_name("root-app");
  std::weak_ptr<bool> alive = alive_;
  host_->setChangedListener([this] { scheduleRefresh(); });
  host_->setRedraw([this] { refreshNow(); });

  language_ = core::rootScope().listen(core::appLanguageProvider, [this](const std::string& code) {
    host_->appState()->setLanguage(code);
    scheduleRefresh();
  });
  theme_ = host_->themeMode()->listen([this](const core::ThemeMode&) { applyTheme(); });
  auto settings = Gtk::Settings::get_default();
  if (settings) {
    systemDark_ = settings->property_gtk_application_prefer_dark_theme().signal_changed().connect(
        [this] { applyTheme(); });
  }
  // The start-up installs it while the saved accounts are read.
  ui::ensureAppTheme(ui::brightnessForMode(host_->themeMode()->value(), ui::systemPrefersDark()));
  ui::keepTooltipsInsideTheirWindows();
  windowEvents_ = std::make_unique<ChannelListener>(core::window::kChannel, [this, alive](const Json& event) {
    if (!alive.lock() || !event.is_object()) return;
    const std::string name = event.value("event", std::string());
    if (name == "focus") host_->windowFocused();
    // The window goes once what must be written (a draft typed just now) is on disk.
    if (name == "close") core::runCloseWrites([] { core::window::call("destroy"); });
  });
  core::window::call("setPreventClose", Json{{"prevent", true}});

  if (std::optional<core::StoredSession> active = appState->activeAccount()) host_->startSession(*active, true);
  refreshNow();
}

RootApp::~RootApp() {
  *alive_ = false;
  windowEvents_.reset();
  lifecycle_.cancel();
  systemDark_.disconnect();
  theme_.cancel();
  language_.cancel();
  // The screens go before the containers they read; an open session is torn down with the host.
  if (Gtk::Widget* child = get_child()) gtk_widget_destroy(child->gobj());
  host_.reset();
}

void RootApp::on_hierarchy_changed(Gtk::Widget* previousToplevel) {
  Gtk::EventBox::on_hierarchy_changed(previousToplevel);
  lifecycle_.cancel();
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) lifecycle_ = shell::followWindowLifecycle(*window);
}

void RootApp::applyTheme() {
  const ui::Brightness wanted = ui::brightnessForMode(host_->themeMode()->value(), ui::systemPrefersDark());
  if (wanted != ui::installedBrightness()) ui::installAppTheme(wanted);
}

void RootApp::scheduleRefresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  std::weak_ptr<bool> alive = alive_;
  // Never at once: the change may come from a handler of a widget that the refresh replaces.
  Glib::signal_idle().connect_once([this, alive] {
    if (alive.lock() && refreshPending_) refreshNow();
  });
}

void RootApp::refreshNow() {
  refreshPending_ = false;
  // The account's windows (settings, security page, forms) exist only over its shell: a lock,
  // a log-out or a closed session leaves none of them reachable.
  if (homeKey_.rfind("shell-", 0) == 0 && host_->homeKey() != homeKey_) {
    if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) closeWindowsOver(*window);
  }
  Scope& scope = host_->container();
  const std::string frameKey = host_->frameKey();
  if (!frame_ || frameKey != frameKey_ || &scope != frameScope_) {
    if (Gtk::Widget* old = get_child()) gtk_widget_destroy(old->gobj());
    frame_ = Gtk::make_managed<RootFrame>(scope);
    frameScope_ = &scope;
    frameKey_ = frameKey;
    homeKey_.clear();
    home_ = nullptr;
    add(*frame_);
    frame_->show();
    View::rebuildDirtyViews();
  }
  const std::string homeKey = host_->homeKey();
  if (homeKey == homeKey_) return;
  homeKey_ = homeKey;
  home_ = &frame_->home().show(homeKey, [&] { return makeHome(homeKey); });
  if (auto* fade = dynamic_cast<FadeIn*>(home_)) fade->fadeIn();
  homeShown_.emit(homeKey);
}

Gtk::Widget* RootApp::makeHome(const std::string& key) {
  Gtk::Widget* home = buildHome(key);
  // The opening page sets no text; every other home's layout needs the fonts, which the start-up
  // preloads meanwhile. Taken once the home is built, before its first layout: the widgets' text
  // takes the preloaded fonts when they join the window.
  if (host_->home() != SessionHost::Home::opening && !fontsLoaded_) {
    fontsLoaded_ = true;
    ui::loadAppFonts(options_.assetsDir);
    // Not in the frame yet: the home and the frame are two trees.
    ui::moveTextToDefaultFontMap(*home);
    ui::moveTextToDefaultFontMap(*this);
    qv_startup_trace("app: fonts ready");
  }
  return home;
}

Gtk::Widget* RootApp::buildHome(const std::string& key) {
  switch (host_->home()) {
    case SessionHost::Home::opening:
      return makeOpeningPage();
    case SessionHost::Home::signedOut:
      return makeLoginScreen();
    case SessionHost::Home::locked:
      return makeLockScreen();
    case SessionHost::Home::working:
      break;
  }
  auto* fade = Gtk::make_managed<FadeIn>(kFadeMs);
  fade->set_name(key);
  fade->setChild(makeShell());
  return fade;
}

Gtk::Widget* RootApp::makeLoginScreen() {
  return Gtk::make_managed<signin::LoginScreen>(host_->appState(), host_->signInActions(), host_->loginMessage(),
                                                signin::LoginScreenOptions{options_.assetsDir, makeSceneBackdrop});
}

Gtk::Widget* RootApp::makeLockScreen() {
  std::weak_ptr<bool> alive = alive_;
  security::PinLockActions actions;
  actions.unlocked = [this, alive] {
    if (alive.lock()) host_->unlock();
  };
  actions.forgot = [this, alive] {
    if (!alive.lock()) return;
    host_->unlock();
    host_->signOut(false);
  };
  actions.otherAccount = [this, alive] {
    if (!alive.lock()) return;
    host_->unlock();
    host_->closeSession();
  };
  return Gtk::make_managed<security::PinLockScreen>(
      host_->appState(), *host_->currentAccount(), std::move(actions),
      [](core::LoginTimeSlot slot) { return makeSceneBackdrop(ui::sceneForTimeSlot(slot)); });
}

Gtk::Widget* RootApp::makeShell() {
  // The area the window capture renders.
  auto* capture = Gtk::make_managed<Gtk::EventBox>();
  capture->set_name("app-capture");
  capture->add(*Gtk::make_managed<shell::MainShell>());
  return capture;
}

namespace {

// With the start-up trace on: when each kind of home ("login", "shell", ...) is first drawn.
void traceFirstDrawOfEachHome(RootApp& root) {
  if (!qv_startup_trace_enabled()) return;
  auto traced = std::make_shared<std::set<std::string>>();
  auto watch = [&root, traced](const std::string& key) {
    const std::string kind = key.substr(0, key.find('-'));
    Gtk::Widget* home = root.home();
    if (home == nullptr || traced->count(kind)) return;
    auto drawn = std::make_shared<sigc::connection>();
    *drawn = home->signal_draw().connect(
        [kind, traced, drawn](const Cairo::RefPtr<Cairo::Context>&) {
          if (traced->insert(kind).second) qv_startup_trace(("app: first frame of the " + kind).c_str());
          drawn->disconnect();
          return false;
        },
        false);
  };
  watch(root.homeKey());  // shown while the root was made
  root.signalHomeShown().connect(watch);
}

}  // namespace

void showRootApp(QvEngine* engine, std::shared_ptr<core::AppState> state) {
  const std::string assetsDir = qv_engine_get_assets_path(engine);
  ui::setAssetsFolder(assetsDir);
  auto* root = Gtk::make_managed<RootApp>(std::move(state), RootOptions{assetsDir, {}});
  traceFirstDrawOfEachHome(*root);
  root->show_all();
  qv_engine_set_root_widget(engine, GTK_WIDGET(root->gobj()));
}

}  // namespace qv::root
