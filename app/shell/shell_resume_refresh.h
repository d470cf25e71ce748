// Refreshes after the user comes back from a sign-in page in the browser. Three screens send
// the user out: each sets its mark (documents_common_resume.h) when it opened such a link, and
// when the application next becomes "resumed" a set mark is cleared and its counters are
// increased, so the lists that observe them load again. Interface thread.
#pragma once

#include "app/documents/common/documents_common_resume.h"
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

// The marks live beside the documents counter, where the screens that set them sit.
using documents::ResumeMark;
using documents::resumeMarkSet;
using documents::setResumeMark;

// The reaction to one lifecycle state: on resumed each set mark is cleared and its counters are
// increased (ad account: marketing; account card: AI, then documents; connections list:
// documents). Other states do nothing.
void onResumeRefresh(Scope& scope, AppLifecycleState state);

// Runs onResumeRefresh for every change of appLifecycleState while observed; the shell observes
// it with its first build.
extern const Holder<int> resumeRefreshProvider;

}  // namespace qv::shell
