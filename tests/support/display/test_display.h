// Opening GTK on a test's display, and the one message a test program gets when it was given none.
#pragma once

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

namespace qv::test {

inline constexpr const char* kNoDisplayMessage =
    "no display: this test program needs one; give its qv_test the DISPLAY option";

// Ends the program at once with kNoDisplayMessage when there is no display, rather than letting a
// test fail later in a less clear way.
inline void openDisplayOrExit() {
  if (gtk_init_check(nullptr, nullptr)) return;
  std::fprintf(stderr, "%s\n", kNoDisplayMessage);
  std::exit(1);
}

}  // namespace qv::test
