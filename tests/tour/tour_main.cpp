// Walks the running client's screens as a person would, at several window widths, saves a picture
// of each and checks what it shows (tests/tour/tour_checks.h). Started by tests/tour/tour-session.
//
//   qv_tour --pid <client> --out <folder> --theme light|dark [--part <part>] [--only <screen>,...]
//           [--expect <text>] [--unopened <screen>] [--dump]
//   qv_tour --list-parts
//
// Ends with 0 when every check held (with --expect: when a failed check reported that text), 1
// otherwise.
#include "tests/tour/tour_checks.h"
#include "tests/tour/tour_screen.h"
#include "tests/tour/tour_walk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  // Each line as it happens, so a run under ctest shows how far the tour came.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  qv::tour::Options options;
  if (argc == 2 && std::strcmp(argv[1], "--list-parts") == 0) {
    for (const std::string& part : qv::tour::partNames()) std::printf("%s\n", part.c_str());
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tour: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--pid") options.pid = std::atoi(next().c_str());
    else if (a == "--out") options.out = next();
    else if (a == "--theme") options.theme = next();
    else if (a == "--part") options.part = next();
    else if (a == "--only") options.only = next();
    else if (a == "--expect") options.expect = next();
    else if (a == "--unopened") options.unopened = next();
    else if (a == "--dump") options.dump = true;
    else {
      std::fprintf(stderr, "tour: unknown argument %s\n", a.c_str());
      return 2;
    }
  }
  if (options.pid <= 0 || options.out.empty()) {
    std::fprintf(stderr, "tour: --pid and --out are needed\n");
    return 2;
  }
  qv::tour::Screen screen;
  if (!screen.attach(options.pid, 60000)) {
    std::fprintf(stderr, "tour: the client (pid %d) showed no window on the accessibility bus\n", options.pid);
    return 1;
  }
  return qv::tour::runTour(screen, options);
}
