/*
 * Lists the monitors and client windows of an X11 display with PNG thumbnails, and resolves an id
 * from such a list back to its source. listSources writes ids as "screen:" with the monitor's
 * index or "window:" with the decimal X window id, and resolveSource parses the same two forms, so
 * they must change together. On a display that is not X11 the list is empty and no id resolves.
 */
#include "media_engine/media_engine_sources.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>

namespace qv::media {
namespace {

// A window property as bytes of the given item size; empty when it is missing.
std::vector<unsigned char> windowProperty(Display* x, Window window, const char* name, Atom type, int& format,
                                          unsigned long& items) {
  Atom actualType = None;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  items = 0;
  format = 0;
  // True asks only for an existing atom; when nobody has created the name, no window can have the
  // property.
  const Atom atom = XInternAtom(x, name, True);
  if (atom == None) return {};
  // The length counts 32-bit units, so at most 65536 * 4 = 262144 bytes are read and a longer
  // value is cut.
  if (XGetWindowProperty(x, window, atom, 0, 1 << 16, False, type, &actualType, &format, &items, &after, &data) !=
          Success ||
      data == nullptr) {
    return {};
  }
  // Xlib returns 32-bit items as C longs, which take 8 bytes on 64-bit Linux: three window ids
  // fill 24 bytes there, not 12.
  const size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
  std::vector<unsigned char> bytes(data, data + items * unit);
  XFree(data);
  return bytes;
}

std::string windowName(Display* x, Window window) {
  int format = 0;
  unsigned long items = 0;
  const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
  std::vector<unsigned char> name = windowProperty(x, window, "_NET_WM_NAME", utf8, format, items);
  // Also reached when _NET_WM_NAME exists but is empty or not of type UTF8_STRING.
  if (name.empty()) name = windowProperty(x, window, "WM_NAME", AnyPropertyType, format, items);
  return std::string(name.begin(), name.end());
}

// The window manager keeps this list on the root window; without the property the result is empty.
std::vector<Window> clientWindows(Display* x) {
  int format = 0;
  unsigned long items = 0;
  const std::vector<unsigned char> bytes =
      windowProperty(x, DefaultRootWindow(x), "_NET_CLIENT_LIST", XA_WINDOW, format, items);
  std::vector<Window> windows;
  // The format stays 0 when the property is missing; the cast to long below holds only for 32-bit
  // items.
  if (format != 32) return windows;
  const long* ids = reinterpret_cast<const long*>(bytes.data());
  for (unsigned long i = 0; i < items; ++i) windows.push_back(static_cast<Window>(ids[i]));
  return windows;
}

std::string pngFitted(GdkPixbuf* picture, int maxWidth, int maxHeight) {
  if (picture == nullptr) return {};
  const int w = gdk_pixbuf_get_width(picture), h = gdk_pixbuf_get_height(picture);
  // The 1.0 prevents enlarging, and the smaller ratio keeps the proportions: 1920x1080 within
  // 400x250 scales by 400/1920 and becomes 400x225.
  const double scale = std::min({1.0, double(maxWidth) / w, double(maxHeight) / h});
  // A very flat picture could round to zero: 4000x4 scales by 0.1, and its height of 0.4 is raised
  // to 1.
  GdkPixbuf* fitted = gdk_pixbuf_scale_simple(picture, std::max(1, int(std::lround(w * scale))),
                                              std::max(1, int(std::lround(h * scale))), GDK_INTERP_BILINEAR);
  gchar* buffer = nullptr;
  gsize size = 0;
  std::string png;
  if (fitted != nullptr && gdk_pixbuf_save_to_buffer(fitted, &buffer, &size, "png", nullptr, nullptr)) {
    png.assign(buffer, size);
    g_free(buffer);
  }
  if (fitted != nullptr) g_object_unref(fitted);
  return png;
}

// Grabs what the X server holds for the area of drawable.
std::string grab(GdkWindow* drawable, const GdkRectangle& area, int maxWidth, int maxHeight) {
  // An empty string means no thumbnail, here and when the grab or the encoding fails; the source
  // is still listed.
  if (drawable == nullptr || area.width <= 0 || area.height <= 0) return {};
  GdkPixbuf* picture = gdk_pixbuf_get_from_window(drawable, area.x, area.y, area.width, area.height);
  std::string png = pngFitted(picture, maxWidth, maxHeight);
  if (picture != nullptr) g_object_unref(picture);
  return png;
}

}  // namespace

std::vector<CaptureSource> listSources(GdkDisplay* display, bool screens, bool windows, int thumbWidth,
                                       int thumbHeight) {
  std::vector<CaptureSource> sources;
  if (!GDK_IS_X11_DISPLAY(display)) return sources;
  if (screens) {
    GdkWindow* root = gdk_get_default_root_window();
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
      CaptureSource source;
      source.id = "screen:" + std::to_string(i);
      source.type = "screen";
      gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &source.area);
      const char* model = gdk_monitor_get_model(gdk_display_get_monitor(display, i));
      // A monitor may report no model, and then its id serves as the name.
      source.name = model ? model : source.id;
      // Monitor geometry is relative to the root window, so this cuts one monitor out of the whole
      // desktop.
      source.thumbnail = grab(root, source.area, thumbWidth, thumbHeight);
      sources.push_back(std::move(source));
    }
  }
  if (windows) {
    Display* x = gdk_x11_display_get_xdisplay(display);
    for (Window window : clientWindows(x)) {
      XWindowAttributes attributes;
      // The window may have closed since the list was read; untrapped, the X error would end the
      // process under GDK's default handling.
      gdk_x11_display_error_trap_push(display);
      const bool known = XGetWindowAttributes(x, window, &attributes) != 0;
      gdk_x11_display_error_trap_pop_ignored(display);
      // Windows that are not mapped, such as many minimized ones, have no picture to grab and are
      // left out.
      if (!known || attributes.map_state != IsViewable) continue;
      CaptureSource source;
      source.id = "window:" + std::to_string(window);
      source.type = "window";
      source.xid = window;
      source.name = windowName(x, window);
      // Starts at 0, 0 because the grab below reads from the window itself and not from the root.
      source.area = {0, 0, attributes.width, attributes.height};
      // The window can still vanish after the first check, so the grab has a trap of its own; each
      // push needs its pop.
      gdk_x11_display_error_trap_push(display);
      GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, window);
      source.thumbnail = grab(foreign, source.area, thumbWidth, thumbHeight);
      if (foreign != nullptr) g_object_unref(foreign);
      gdk_x11_display_error_trap_pop_ignored(display);
      sources.push_back(std::move(source));
    }
  }
  return sources;
}

// On success xid is 0 for a screen, whose rectangle is in area, and the window's id for a window,
// where area is left untouched. After false neither output should be used, as xid may already have
// been written.
bool resolveSource(GdkDisplay* display, const std::string& id, GdkRectangle& area, unsigned long& xid) {
  if (!GDK_IS_X11_DISPLAY(display)) return false;
  try {
    if (id.rfind("screen:", 0) == 0) {
      // Both prefixes are 7 characters long: "screen:1" gives index 1. Text that is no number, or
      // one too large, throws and ends in false.
      const int index = std::stoi(id.substr(7));
      // The number of monitors may have shrunk since the id was handed out.
      if (index < 0 || index >= gdk_display_get_n_monitors(display)) return false;
      gdk_monitor_get_geometry(gdk_display_get_monitor(display, index), &area);
      xid = 0;
      return true;
    }
    if (id.rfind("window:", 0) == 0) {
      xid = std::stoul(id.substr(7));
      Display* x = gdk_x11_display_get_xdisplay(display);
      const std::vector<Window> windows = clientWindows(x);
      // An id is accepted only while the window manager still lists that window.
      return std::find(windows.begin(), windows.end(), static_cast<Window>(xid)) != windows.end();
    }
  } catch (const std::exception&) {
  }
  return false;
}

}  // namespace qv::media
