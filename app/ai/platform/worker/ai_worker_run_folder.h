// The throw-away working folders of command-line AI runs, in the system's temporary folder, so a
// program never reads or writes the user's own files.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qv::ai {

// A new folder whose name begins with prefix ("quorvel-ai-", "quorvel-usage-") and this
// client's process id, or none with the reason in error.
std::optional<std::string> makeRunFolder(const std::string& prefix, std::string& error);
// Deletes the folder with its contents on a background job; its failure is ignored.
void removeRunFolderLater(const std::string& folder);
// Deletes, on a background job, the run folders left by a client that ended without its
// clean-up: at once those of a client no longer running, with the process groups still working
// in them; any other once a day old with no live process working in it. done, if any, follows
// on the main loop.
void removeStaleRunFoldersLater(std::function<void()> done = {});

}  // namespace qv::ai
