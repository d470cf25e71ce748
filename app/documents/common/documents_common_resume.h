// The marks of screens that sent the user to a sign-in page in the browser. A screen sets its
// mark once it opened such a link; when the application next comes back to the foreground the
// shell clears each set mark and raises its counters (onResumeRefresh), so one opened link gives
// at most one refresh. Interface thread.
#pragma once

#include "engine/toolkit/toolkit_scope.h"

namespace qv::documents {

enum class ResumeMark {
  adAccountConnect,    // the marketing hub's ad-account connection; one mark for the whole process
  googleAccountCard,   // the Google Drive / Gmail account card (of the open account)
  googleConnections,   // the Google connections list (of the open account)
};

// Sets the mark after the screen opened a connect link in the browser. scope is the account
// scope (the process-wide mark ignores it).
void setResumeMark(Scope& scope, ResumeMark mark);
bool resumeMarkSet(Scope& scope, ResumeMark mark);
// Clears the mark; true when it was set.
bool takeResumeMark(Scope& scope, ResumeMark mark);

}  // namespace qv::documents
