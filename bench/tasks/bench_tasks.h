// What the planning benchmarks share: the figures' statistics, a scope whose reads are the
// answers handed in, and the timing of a view's first frame and of a scroll to the end.
#pragma once

#include <gtkmm/adjustment.h>
#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <vector>

#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_stats.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::bench::tasks {

inline constexpr int kFew = 100;
inline constexpr int kMany = 10'000;
inline constexpr int kOpenRuns = 5;
inline constexpr int kScrollFrames = 300;
inline constexpr int kScrollRounds = 3;

// A scope of the tasks area's own holders and the given answers.
std::unique_ptr<Scope> answeredScope(std::vector<HolderOverride> answers);

// Milliseconds from showing make()'s view in the window to the end of the first frame after
// which drawn() holds.
double timeOpen(BenchWindow& shown, const std::function<Gtk::Widget*()>& make, const std::function<bool()>& drawn);

// One benchmark's headline lines.
void benchTimeline(BenchWindow& shown);

}  // namespace qv::bench::tasks

namespace qv::bench {
// The board's headline lines, in a window of its own.
int runBoardBench();
// The people picker's headline lines, in its own dialog.
void runPeoplePickerBench();
}  // namespace qv::bench
