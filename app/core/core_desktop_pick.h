// The desktop's file chooser, through the file chooser plug-in's channel.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv::core {

// A type group of the chooser: its label (already translated) and the extensions it allows.
struct FileTypeGroup {
  std::string label;
  std::vector<std::string> extensions;
};

// Several files, optionally of one type group; done gets their paths in the chooser's order, or
// none when it was cancelled or could not open. Chosen files may be opened later (allowPickedFile).
void pickFiles(const std::optional<FileTypeGroup>& group, std::function<void(std::vector<std::string> paths)> done);

// One file chosen with one filter (its name, the extensions it allows); done gets its path, or
// none when the chooser was cancelled or could not open. A chosen file may be opened later
// (allowPickedFile).
void pickSingleFile(const std::string& filterName, const std::vector<std::string>& extensions,
                    std::function<void(std::optional<std::string> path)> done);

// One folder, with no initial folder and no confirm label; done gets its path, or none when the
// chooser was cancelled or could not open.
void chooseDirectory(std::function<void(std::optional<std::string> folder)> done);

}  // namespace qv::core
