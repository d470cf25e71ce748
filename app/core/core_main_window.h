#pragma once

#include <functional>

namespace qv::core {

// Window options of the main window.
inline constexpr int kMainWindowWidth = 1320;
inline constexpr int kMainWindowHeight = 840;
inline constexpr int kMainWindowMinWidth = 420;
inline constexpr int kMainWindowMinHeight = 560;
inline constexpr const char* kMainWindowTitle = "Quorvel";

// Prepares the main window; ready runs once the options are applied. Showing and focusing
// follow without being awaited.
void initMainWindow(std::function<void()> ready);

}  // namespace qv::core
