// The fonts a bundle ships in its asset folder's "fonts", made known to fontconfig on the start's
// font thread, beside the application library's load: scanning them is part of the way to the
// application's first text.
#pragma once

#include <glib.h>

// On the font thread: adds every .ttf and .otf file of <assets_path>/fonts to fontconfig's
// application fonts. A missing folder or an unreadable file is skipped.
void qv_bundle_fonts_register_worker(const gchar* assets_path);
