// The writes that must reach the disk before the main window closes (a composer's unsaved draft).
// The window-manager plug-in holds a close the user asks for until the application answers; the
// root runs these writes, then lets the window go. Interface thread only.
#pragma once

#include <functional>

#include "engine/toolkit/toolkit_subscription.h"

namespace qv::core {

// Starts one write; done runs once it has ended, well or not.
using CloseWrite = std::function<void(std::function<void()> done)>;

// Keeps write registered until the returned handle is dropped.
[[nodiscard]] Subscription addCloseWrite(CloseWrite write);

// Runs every registered write at once; done runs on a later main-loop turn once all have ended.
void runCloseWrites(std::function<void()> done);

}  // namespace qv::core
