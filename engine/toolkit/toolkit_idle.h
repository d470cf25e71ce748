// One pending callback on the interface thread's main loop, run before the next frame is drawn.
#pragma once

#include <functional>

namespace qv {

// Runs before GTK lays out and paints the next frame (GDK_PRIORITY_REDRAW is
// G_PRIORITY_HIGH_IDLE + 20), after input and timers of default priority.
inline constexpr int kBeforeFramePriority = 100 + 10;  // G_PRIORITY_HIGH_IDLE + 10

class IdleCall {
 public:
  IdleCall() = default;
  ~IdleCall() { cancel(); }
  IdleCall(const IdleCall&) = delete;
  IdleCall& operator=(const IdleCall&) = delete;

  // Runs fn once on a later main-loop turn; scheduling again before it ran replaces fn.
  // What fn throws is reported, not passed into the main loop.
  void schedule(std::function<void()> fn);
  void cancel();
  bool pending() const { return source_ != 0; }

 private:
  static int run(void* self);
  std::function<void()> fn_;
  unsigned source_ = 0;
};

}  // namespace qv
