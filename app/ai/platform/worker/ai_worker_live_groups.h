// The process groups of command-line AI runs still going, with the throw-away folder each one
// works in, so that the client's exit ends them and removes their folders. Interface thread.
#pragma once

#include <sys/types.h>

#include <string>

namespace qv::ai {

// Noted when a run's child starts; the first note arranges the clean-up at exit.
void noteLiveGroup(pid_t group, const std::string& folder);
// The group is gone (or no longer this list's concern).
void forgetLiveGroup(pid_t group);
// SIGTERM to every group left, SIGKILL to what is still there 3 s later, then their folders go.
// Blocks: meant for the client's exit, when no main loop turns any more.
void endLiveGroupsNow();

}  // namespace qv::ai
