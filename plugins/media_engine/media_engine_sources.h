// The desktop's capture sources on X11: the display's monitors ("screen:<n>") and the window
// manager's top-level windows of _NET_CLIENT_LIST ("window:<xid>"), each with a thumbnail grabbed
// from the X server and fitted into the asked size as PNG.
#pragma once

#include <gdk/gdk.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qv::media {

struct CaptureSource {
  std::string id;
  std::string name;
  std::string type;       // "screen" or "window"
  std::string thumbnail;  // PNG bytes, empty when the grab failed
  GdkRectangle area{};    // a screen's rectangle on the root window
  unsigned long xid = 0;  // a window's
};

// The sources of the asked types ("screen", "window"), in the display's order.
std::vector<CaptureSource> listSources(GdkDisplay* display, bool screens, bool windows, int thumbWidth,
                                       int thumbHeight);

// Where a source id points: a screen's rectangle or a window's xid; false for an id that names
// nothing on this display.
bool resolveSource(GdkDisplay* display, const std::string& id, GdkRectangle& area, unsigned long& xid);

}  // namespace qv::media
