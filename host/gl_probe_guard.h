#pragma once

#include <glib.h>

G_BEGIN_DECLS

// While GTK starts, GDK opens the X display and probes GLX for its visuals, which loads the whole
// GL stack (libGL, the Mesa driver and its LLVM): tens of milliseconds before the first frame, for
// a client that draws with cairo only. The guard asks GDK to skip the probe for that moment, unless
// the user's environment already says what GDK should do with GL, and gives the environment back
// afterwards, so programs the client starts later get it as it was. Install before the first
// thread starts; remove once GTK has started.
void gl_probe_guard_install(void);
void gl_probe_guard_remove(void);

G_END_DECLS
