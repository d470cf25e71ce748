// Work that follows changes (an export, a count), run off the turn of the change itself: once per
// idle while it is cheap. Work that took longer than a frame waits until the changes pause, but
// never longer than a bound, so typing into a long document is not held up between two keys.
#pragma once

#include <cstdint>
#include <functional>

#include <sigc++/connection.h>

#include "engine/toolkit/toolkit_timer.h"

namespace qv {

class PacedTask {
 public:
  struct Pace {
    // A run that took at least this long makes the next one wait for a pause.
    std::int64_t frameUs = 8000;
    std::int64_t pauseMs = 300;
    // The longest a change waits for its run while changes keep coming.
    std::int64_t maxWaitMs = 2000;
  };

  explicit PacedTask(std::function<void()> task) : PacedTask(std::move(task), Pace{}) {}
  PacedTask(std::function<void()> task, Pace pace);
  PacedTask(const PacedTask&) = delete;
  PacedTask& operator=(const PacedTask&) = delete;
  ~PacedTask() { cancel(); }

  // A change happened: the task runs later.
  void changed();
  bool pending() const { return idle_.connected() || timer_.active(); }
  // Drops the pending run; the caller does what must not be lost itself.
  void cancel();

 private:
  void run();

  std::function<void()> task_;
  Pace pace_;
  // After the frame that shows the change.
  sigc::connection idle_;
  Timer timer_;
  std::int64_t lastCostUs_ = 0;
  std::int64_t waitingSinceMs_ = 0;
};

}  // namespace qv
