// The root of the interface: fills the window with the opening page, the login screen, the PIN
// lock or the main shell, as its SessionHost says, inside the state container of the moment. The
// whole frame is made anew for another session or language; the opening page and the login
// screen cross-fade, the shell fades in (260 ms each).
#pragma once

#include <quorvel/engine.h>

#include <gtkmm/eventbox.h>

#include <memory>
#include <string>

#include "app/root/root_session_host.h"
#include "engine/toolkit/toolkit_subscription.h"

namespace qv {
class ChannelListener;
}

namespace qv::root {

class RootFrame;

struct RootOptions {
  // The bundle's assets (icons of the login screen).
  std::string assetsDir;
  HostOptions host;
};

class RootApp : public Gtk::EventBox {
 public:
  // Opens the active account at once when it is usable (PIN lock on); else the login screen.
  RootApp(std::shared_ptr<core::AppState> appState, RootOptions options = {});
  ~RootApp() override;

  SessionHost& host() { return *host_; }

  // What fills the window now: the frame's key ("<session>|<language>" or "login|<language>"),
  // the home's key ("opening", "login-…", "lock-…", "shell-…") and the home widget.
  const std::string& frameKey() const { return frameKey_; }
  const std::string& homeKey() const { return homeKey_; }
  Gtk::Widget* home() const { return home_; }
  // The container the frame's screens read.
  Scope* frameScope() const { return frameScope_; }
  // Emitted with each home key as it is shown.
  sigc::signal<void(const std::string&)>& signalHomeShown() { return homeShown_; }

  // Builds at once what the host's state asks for (an idle callback does it after each change).
  void refreshNow();

 protected:
  void on_hierarchy_changed(Gtk::Widget* previousToplevel) override;

 private:
  void scheduleRefresh();
  void applyTheme();
  Gtk::Widget* makeHome(const std::string& key);
  Gtk::Widget* buildHome(const std::string& key);
  Gtk::Widget* makeLoginScreen();
  Gtk::Widget* makeLockScreen();
  Gtk::Widget* makeShell();

  RootOptions options_;
  std::unique_ptr<SessionHost> host_;
  RootFrame* frame_ = nullptr;
  Scope* frameScope_ = nullptr;
  std::string frameKey_;
  std::string homeKey_;
  Gtk::Widget* home_ = nullptr;
  bool refreshPending_ = false;
  bool fontsLoaded_ = false;
  sigc::signal<void(const std::string&)> homeShown_;
  Subscription language_;
  Subscription theme_;
  Subscription lifecycle_;  // the main window's focus as the application's lifecycle state
  sigc::connection systemDark_;
  std::unique_ptr<ChannelListener> windowEvents_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Shows the root with the loaded state as the engine's root widget: the last step of start-up.
void showRootApp(QvEngine* engine, std::shared_ptr<core::AppState> state);

}  // namespace qv::root
