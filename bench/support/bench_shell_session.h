// One signed-in account for the benchmarks of the chat screens: the application state in a fresh
// temporary folder, the root scope the screens read (light theme, default wallpaper), and an
// account session (encrypted database, sync worker against the scripted server) with a fresh
// account scope per screen.
#pragma once

#include <glib.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/window.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/core/core_app_state.h"
#include "app/core/core_root_scope.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "app/shell/shell_holders.h"
#include "bench/support/bench_frames.h"
#include "engine/toolkit/toolkit_frame_sync.h"
#include "engine/toolkit/toolkit_view.h"
#include "tests/server/test_server.h"

namespace qv::bench {

// Redraws window and runs the main loop until n more of its frames were painted.
inline void waitWindowFrames(Gtk::Window& window, AfterPaintHook& frames, int n) {
  gtk_widget_queue_draw(GTK_WIDGET(window.gobj()));
  frames.waitFrames(n, [](const bool& done) { pumpUntil([&] { return done; }); });
}

// A shown window of width x height whose frames a benchmark waits for and times; its frames are
// timed as the application's windows are.
struct BenchWindow {
  BenchWindow(int width, int height) {
    installFrameSyncPolicy();
    window.set_default_size(width, height);
    window.show_all();
    frames.attach(GTK_WIDGET(window.gobj()));
    waitFrames(5);
  }
  void waitFrames(int n) { waitWindowFrames(window, frames, n); }

  Gtk::Window window;
  AfterPaintHook frames;
};

// Each frame's milliseconds while a tick callback of ticking moves adjustment to
// positionAt(frame, end) for frames 0 .. frameCount - 1, end being the last offset; the adjustment
// is back at its start afterwards.
inline std::vector<double> scrollFrameTimesAt(BenchWindow& shown, Gtk::Widget& ticking,
                                              const Glib::RefPtr<Gtk::Adjustment>& adjustment, int frameCount,
                                              const std::function<double(int frame, double end)>& positionAt) {
  adjustment->set_value(0);
  shown.waitFrames(3);
  std::vector<double> frames;
  int frame = 0;
  std::int64_t tickStart = 0;
  bool done = false;
  const guint tick = ticking.add_tick_callback([&](const Glib::RefPtr<Gdk::FrameClock>&) {
    tickStart = g_get_monotonic_time();
    adjustment->set_value(positionAt(frame, adjustment->get_upper() - adjustment->get_page_size()));
    return true;
  });
  shown.frames.afterPaint = [&] {
    if (tickStart == 0) return;
    frames.push_back(static_cast<double>(g_get_monotonic_time() - tickStart) / 1000.0);
    tickStart = 0;
    if (++frame == frameCount) {
      shown.frames.afterPaint = nullptr;
      done = true;
    }
  };
  pumpUntil([&] { return done; });
  ticking.remove_tick_callback(tick);
  adjustment->set_value(0);
  shown.waitFrames(3);
  return frames;
}

// Each frame's milliseconds while adjustment runs from its start to its end in frameCount frames.
inline std::vector<double> scrollFrameTimes(BenchWindow& shown, Gtk::Widget& ticking,
                                            const Glib::RefPtr<Gtk::Adjustment>& adjustment, int frameCount) {
  return scrollFrameTimesAt(shown, ticking, adjustment, frameCount,
                            [frameCount](int frame, double end) { return end * frame / (frameCount - 1); });
}

// The main loop, with the views marked for a rebuild rebuilt between turns, until done holds.
inline void pumpRebuildingViews(const bool& done) {
  pumpUntil([&] {
    View::rebuildDirtyViews();
    return done;
  });
}

class BenchShellSession {
 public:
  explicit BenchShellSession(const char* folderPrefix) {
    gchar* made = g_dir_make_tmp((std::string(folderPrefix) + "-XXXXXX").c_str(), nullptr);
    root_ = made;
    g_free(made);
    core::AppState::load((root_ / "support").string(), [&](std::shared_ptr<core::AppState> state) { appState_ = state; });
    pumpUntil([&] { return appState_ != nullptr; });
    rootScope_ = std::make_unique<Scope>(std::vector<HolderOverride>{
        override(session::themeModeProvider, std::make_shared<session::ThemeModeNotifier>(core::ThemeMode::light)),
        override(session::chatWallpaperProvider, std::make_shared<session::WallpaperNotifier>(core::ChatBackground{})),
        override(core::authStoreProvider, appState_)});
    core::StoredSession account;
    account.baseUrl = server_.baseUrl();
    account.userId = "1";
    account.name = "Người dùng thử";
    account.accessToken = "acc-1";
    account.refreshToken = "ref-1";
    account.accessExpiresAt = g_get_real_time() / 1000 + 3'600'000;
    account.sessionId = "sess-1";
    bool opened = false;
    session::AccountSession::open(account, session::OpenOptions{root_ / "support", root_ / "cache"},
                                  [&](std::unique_ptr<session::AccountSession> made, std::string failure) {
                                    if (!failure.empty()) std::fprintf(stderr, "open failed: %s\n", failure.c_str());
                                    session_ = std::move(made);
                                    opened = true;
                                  });
    pumpUntil([&] { return opened; });
    if (!session_) std::exit(1);
  }
  ~BenchShellSession() {
    bool closed = false;
    session_->close([&] { closed = true; });
    pumpUntil([&] { return closed; });
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  BenchShellSession(const BenchShellSession&) = delete;
  BenchShellSession& operator=(const BenchShellSession&) = delete;

  session::AccountSession& session() { return *session_; }
  // The scripted server the account talks to, for the benchmarks that script its answers.
  test::TestServer& server() { return server_; }
  // A fresh account scope, as the shell makes one: its queries start anew.
  std::unique_ptr<Scope> accountScope() {
    std::vector<HolderOverride> overrides = shell::shellAccountLocals();
    overrides.push_back(override(session::sessionProvider, session_.get()));
    return std::make_unique<Scope>(*rootScope_, std::move(overrides));
  }

 private:
  std::filesystem::path root_;
  test::TestServer server_;
  std::shared_ptr<core::AppState> appState_;
  std::unique_ptr<Scope> rootScope_;
  std::unique_ptr<session::AccountSession> session_;
};

}  // namespace qv::bench
