// Folders and files that only their owner may enter or read, from the moment they exist: nothing
// is created open to others and narrowed afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace qv::core {

// Creates folder and its missing parents, each with mode 0700, and sets folder itself to 0700
// when it was already there. Throws std::filesystem::filesystem_error. Blocks: workers only.
void makePrivateFolder(const std::filesystem::path& folder);

// Writes text to path, created with mode 0600 (and set to 0600 before anything is written when it
// existed), flushed to disk. Throws std::runtime_error. Blocks: workers only.
void writePrivateFile(const std::filesystem::path& path, const std::string& text);

}  // namespace qv::core
