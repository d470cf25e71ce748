/*
 * Turns window events into one process-wide lifecycle state and reacts when that state becomes
 * resumed. The GTK handlers only write the state; a holder, one per account scope, listens to it
 * and uses up the resume marks, each of which bumps the refresh counters of its screens.
 */
#include "app/shell/shell_resume_refresh.h"

#include <gtkmm/window.h>

#include <memory>

#include "app/session/session_holders.h"
#include "app/shell/shell_summaries.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::shell {

ValueNotifier<AppLifecycleState>& appLifecycleState() {
  static auto state = std::make_shared<ValueNotifier<AppLifecycleState>>(AppLifecycleState::resumed);
  return *state;
}

Subscription followWindowLifecycle(Gtk::Window& window) {
  // These handlers return false so that GTK goes on handling the event.
  auto focusIn = window.signal_focus_in_event().connect([](GdkEventFocus*) {
    appLifecycleState().set(AppLifecycleState::resumed);
    return false;
  });
  auto focusOut = window.signal_focus_out_event().connect([](GdkEventFocus*) {
    appLifecycleState().set(AppLifecycleState::inactive);
    return false;
  });
  auto minimised = window.signal_window_state_event().connect([](GdkEventWindowState* event) {
    // Only minimising is acted on; a restored window becomes resumed through its focus-in event.
    if (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) appLifecycleState().set(AppLifecycleState::hidden);
    return false;
  });
  // The connections are copied into the callback, which keeps them reachable after this function
  // returns.
  return Subscription([focusIn, focusOut, minimised]() mutable {
    focusIn.disconnect();
    focusOut.disconnect();
    minimised.disconnect();
  });
}

void onResumeRefresh(Scope& scope, AppLifecycleState state) {
  if (state != AppLifecycleState::resumed) return;
  if (documents::takeResumeMark(scope, ResumeMark::adAccountConnect)) bumpRefresh(scope, marketingRefreshProvider);
  // The marks are tested independently: with this one and googleConnections both set, the
  // documents counter is bumped twice.
  if (documents::takeResumeMark(scope, ResumeMark::googleAccountCard)) {
    bumpAiRefresh(scope);
    bumpDocumentsRefresh(scope);
  }
  if (documents::takeResumeMark(scope, ResumeMark::googleConnections)) bumpDocumentsRefresh(scope);
}

const Holder<int> resumeRefreshProvider{
    "resumeRefreshProvider", [](Ref& ref) {
      ref.watch(session::sessionProvider);  // one per account scope
      Scope* scope = &ref.scope();
      auto subscription = std::make_shared<Subscription>(appLifecycleState().listen(
          [scope](const AppLifecycleState& state) {
            if (!scope->disposed()) onResumeRefresh(*scope, state);
          }));
      ref.onDispose([subscription] { subscription->cancel(); });
      return 0;
    }};

}  // namespace qv::shell
