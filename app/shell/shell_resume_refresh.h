// Refreshes after the user comes back from a sign-in page in the browser. Three screens send
// the user out: each sets its mark when it opened such a link, and when the application next
// becomes "resumed" a set mark is cleared and its counters are increased, so the lists that
// observe them load again. Each opened link gives at most one refresh. Interface thread.
#pragma once

#include "app/shell/shell_holders.h"
#include "engine/toolkit/toolkit_notifier.h"
#include "engine/toolkit/toolkit_subscription.h"

namespace Gtk {
class Window;
}

namespace qv::shell {

// The application's lifecycle state as the desktop reports it: resumed while its window has
// the keyboard focus, inactive when another window has it, hidden while it is minimised.
enum class AppLifecycleState { resumed, inactive, hidden };

// The process-wide state; it starts as resumed. Listeners hear of real changes only.
ValueNotifier<AppLifecycleState>& appLifecycleState();

// Reports the main window's focus and minimising as lifecycle states until dropped (the root
// does this for its window).
Subscription followWindowLifecycle(Gtk::Window& window);

enum class ResumeMark {
  adAccountConnect,    // the marketing hub's ad-account connection; one mark for the whole process
  googleAccountCard,   // the Google Drive / Gmail account card (of the open account)
  googleConnections,   // the Google connections list (of the open account)
};

// Sets the mark after the screen opened a connect link in the browser. scope is the account
// scope (the process-wide mark ignores it).
void setResumeMark(Scope& scope, ResumeMark mark);
bool resumeMarkSet(Scope& scope, ResumeMark mark);

// The reaction to one lifecycle state: on resumed each set mark is cleared and its counters are
// increased (ad account: marketing; account card: AI, then documents; connections list:
// documents). Other states do nothing.
void onResumeRefresh(Scope& scope, AppLifecycleState state);

// Runs onResumeRefresh for every change of appLifecycleState while observed; the shell observes
// it with its first build.
extern const Holder<int> resumeRefreshProvider;

}  // namespace qv::shell
