#include "app/shell/shell_resume_refresh.h"

#include <gtkmm/window.h>

#include <memory>

#include "app/session/session_holders.h"
#include "app/shell/shell_summaries.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::shell {
namespace {

// The two Google marks belong to the open account: a new session starts without them.
struct AccountMarks {
  bool googleAccountCard = false;
  bool googleConnections = false;
};

const Holder<std::shared_ptr<AccountMarks>> accountMarksProvider{"accountResumeMarksProvider", [](Ref& ref) {
                                                                   ref.watch(session::sessionProvider);
                                                                   return std::make_shared<AccountMarks>();
                                                                 }};

bool& adAccountMark() {
  static bool mark = false;
  return mark;
}

bool& markOf(Scope& scope, ResumeMark mark) {
  switch (mark) {
    case ResumeMark::adAccountConnect:
      return adAccountMark();
    case ResumeMark::googleAccountCard:
      return scope.read(accountMarksProvider)->googleAccountCard;
    case ResumeMark::googleConnections:
      break;
  }
  return scope.read(accountMarksProvider)->googleConnections;
}

// Clears the mark; true when it was set.
bool takeMark(Scope& scope, ResumeMark mark) {
  bool& flag = markOf(scope, mark);
  const bool wasSet = flag;
  flag = false;
  return wasSet;
}

}  // namespace

ValueNotifier<AppLifecycleState>& appLifecycleState() {
  static auto state = std::make_shared<ValueNotifier<AppLifecycleState>>(AppLifecycleState::resumed);
  return *state;
}

Subscription followWindowLifecycle(Gtk::Window& window) {
  auto focusIn = window.signal_focus_in_event().connect([](GdkEventFocus*) {
    appLifecycleState().set(AppLifecycleState::resumed);
    return false;
  });
  auto focusOut = window.signal_focus_out_event().connect([](GdkEventFocus*) {
    appLifecycleState().set(AppLifecycleState::inactive);
    return false;
  });
  auto minimised = window.signal_window_state_event().connect([](GdkEventWindowState* event) {
    if (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) appLifecycleState().set(AppLifecycleState::hidden);
    return false;
  });
  return Subscription([focusIn, focusOut, minimised]() mutable {
    focusIn.disconnect();
    focusOut.disconnect();
    minimised.disconnect();
  });
}

void setResumeMark(Scope& scope, ResumeMark mark) { markOf(scope, mark) = true; }

bool resumeMarkSet(Scope& scope, ResumeMark mark) { return markOf(scope, mark); }

void onResumeRefresh(Scope& scope, AppLifecycleState state) {
  if (state != AppLifecycleState::resumed) return;
  if (takeMark(scope, ResumeMark::adAccountConnect)) bumpRefresh(scope, marketingRefreshProvider);
  if (takeMark(scope, ResumeMark::googleAccountCard)) {
    bumpAiRefresh(scope);
    bumpDocumentsRefresh(scope);
  }
  if (takeMark(scope, ResumeMark::googleConnections)) bumpDocumentsRefresh(scope);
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
