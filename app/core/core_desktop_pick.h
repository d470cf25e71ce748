// The desktop's file chooser, through the file chooser plug-in's channel.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv::core {

// One file chosen with one filter (its name, the extensions it allows); done gets its path, or
// none when the chooser was cancelled or could not open. A chosen file may be opened later
// (allowPickedFile).
void pickSingleFile(const std::string& filterName, const std::vector<std::string>& extensions,
                    std::function<void(std::optional<std::string> path)> done);

}  // namespace qv::core
