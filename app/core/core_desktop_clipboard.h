// The desktop clipboard through the clipboard plug-in's channel, from the interface thread. A read
// that fails or finds nothing answers nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv::core {

void readClipboardText(std::function<void(std::optional<std::string> text)> done);
// The clipboard's text/html target.
void readClipboardHtml(std::function<void(std::optional<std::string> html)> done);
// Puts html on the clipboard's text/html target and text on its text targets.
void writeClipboardHtml(const std::string& html, const std::string& text);
// Puts plain text on the clipboard.
void writeClipboardText(const std::string& text);
// The clipboard's picture as PNG bytes.
void readClipboardImage(std::function<void(std::optional<std::string> png)> done);
// The local files of the clipboard (a file manager's copy); empty when it holds none.
void readClipboardFiles(std::function<void(std::vector<std::string> paths)> done);

// The name a pasted picture is stored under: "paste-" + epoch milliseconds + ".png".
std::string pastedPictureName(std::int64_t epochMillis);

}  // namespace qv::core
