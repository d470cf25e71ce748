// The throw-away working folders of command-line AI runs, in the system's temporary folder, so a
// program never reads or writes the user's own files.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qv::ai {

// A new folder whose name begins with prefix ("quorvel-ai-", "quorvel-usage-"), or none with
// the reason in error.
std::optional<std::string> makeRunFolder(const std::string& prefix, std::string& error);
// Deletes the folder with its contents on a background job; its failure is ignored.
void removeRunFolderLater(const std::string& folder);
// Deletes, on a background job, the run folders left by a client that ended without its
// clean-up: those older than a day that no live process works in. done, if any, follows on the
// main loop.
void removeStaleRunFoldersLater(std::function<void()> done = {});

}  // namespace qv::ai
