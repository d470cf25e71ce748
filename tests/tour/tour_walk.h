// The screens of the tour and the looking at each of them.
#pragma once

#include "tests/tour/tour_screen.h"

#include <chrono>
#include <string>
#include <vector>

namespace qv::tour {

struct Options {
  int pid = 0;
  std::string out;              // folder of the pictures
  std::string theme = "light";  // only names the pictures; the client was started in it
  std::string part;             // the part of the tour to walk; empty: every part in one run
  std::string only;             // comma-separated screen names, walked with what leads to them
  std::string expect;           // a text a failed check must report (the checks' own test)
  std::string unopened;         // a step whose way in is left out, so its screen does not open (the same)
  bool dump = false;            // print every reading's tree, to learn a new screen's names
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();  // of the run, for its clock
};

// The tour's parts, each walked by a client of its own (after the sign-in they all share), in
// the order of their first screen. A section added to the tour brings its steps under a new part.
std::vector<std::string> partNames();

int runTour(Screen& screen, const Options& options);

}  // namespace qv::tour
