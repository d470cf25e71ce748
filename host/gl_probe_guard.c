/*
 * Sets the variable only when the environment lacks it, and unsets it only after having set it.
 */
#include "gl_probe_guard.h"

static const char kVariable[] = "GDK_GL";
static gboolean g_installed = FALSE;

void gl_probe_guard_install(void) {
  if (g_getenv(kVariable) != NULL) return;
  g_installed = g_setenv(kVariable, "disable", FALSE);
}

void gl_probe_guard_remove(void) {
  if (!g_installed) return;
  g_unsetenv(kVariable);
  g_installed = FALSE;
}
