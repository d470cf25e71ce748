// The screens of the tour and the looking at each of them.
#pragma once

#include "tests/tour/tour_screen.h"

#include <string>

namespace qv::tour {

struct Options {
  int pid = 0;
  std::string out;              // folder of the pictures
  std::string theme = "light";  // only names the pictures; the client was started in it
  std::string only;             // comma-separated screen names; empty: all
  std::string expect;           // a text a failed check must report (the checks' own test)
  bool dump = false;            // print every reading's tree, to learn a new screen's names
};

int runTour(Screen& screen, const Options& options);

}  // namespace qv::tour
