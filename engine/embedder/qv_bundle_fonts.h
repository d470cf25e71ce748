// The fonts a bundle ships in its asset folder's "fonts": the start reads the system's font
// configuration and adds them to fontconfig on a thread of its own, beside the application
// library's load, since scanning them is part of the way to the application's first text.
#pragma once

#include <glib.h>

// Starts that thread for the asset folder at assets_path. For the host's start; once.
void qv_bundle_fonts_prepare(const gchar* assets_path);
