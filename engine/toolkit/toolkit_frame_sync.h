// Frame timing of the application's windows on an X display without a window manager.
#pragma once

namespace qv {

// From now on, every window shown on an X screen with no window manager draws its frames without
// frame sync, and gets it back once a window manager starts. Frame sync is answered only by a
// compositing window manager; without one, GDK asks the X server at every frame whether a window
// manager supports it, a round trip that waits until the server has drawn the whole frame. Safe to
// call more than once.
void installFrameSyncPolicy();

}  // namespace qv
