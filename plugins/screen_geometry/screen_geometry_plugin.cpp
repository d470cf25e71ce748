/*
 * Answers three questions about the desktop over one channel: the monitor layout, the main
 * window's bounds and the pointer position. The constructor registers a handler for each, and a
 * handler queries GDK and GTK afresh through the view on each call, so no geometry is kept between
 * calls. A handler replies once, either with JSON or with an error code naming what was absent.
 */
#include "screen_geometry/screen_geometry_plugin.h"

#include "common/plugin_channel.h"
#include "common/plugin_support.h"

namespace {

using qv::Json;
using qv::plugins::Reply;

constexpr char kChannel[] = "quorvel/screen_geometry";

Json rectangleJson(const GdkRectangle& r) {
  return Json{{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
}

// Monitors, the main window's bounds and the pointer, in the display's logical pixels.
class Plugin {
 public:
  Plugin(QvMessenger* messenger, GtkWidget* view) : channel_(messenger, kChannel), view_(view) {
    channel_.on("getDisplays", [this](const Json&, const Reply& reply) {
      GdkDisplay* display = this->display();
      int count = gdk_display_get_n_monitors(display);
      GdkMonitor* primary = gdk_display_get_primary_monitor(display);
      Json displays = Json::array();
      for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle geometry, workArea;
        gdk_monitor_get_geometry(monitor, &geometry);
        gdk_monitor_get_workarea(monitor, &workArea);
        Json entry = rectangleJson(geometry);
        // The id is just the index in this enumeration: after a monitor is plugged in or removed,
        // the same id can mean another one.
        entry["id"] = i;
        entry["scaleFactor"] = gdk_monitor_get_scale_factor(monitor);
        // The work area leaves out panels and docks: a 1920x1080 monitor at 0,0 with a 40-pixel
        // top panel can give y 40 and height 1040.
        entry["workArea"] = rectangleJson(workArea);
        // Without a marked primary monitor the first one serves as primary.
        entry["primary"] = primary ? monitor == primary : i == 0;
        displays.push_back(std::move(entry));
      }
      if (displays.empty()) {
        reply.error("no_display", "the display reports no monitor");
        return;
      }
      reply.success(displays);
    });
    channel_.on("getWindowBounds", [this](const Json&, const Reply& reply) {
      GtkWindow* window = qv::plugins::mainWindowOf(static_cast<GtkWidget*>(view_.get()));
      if (window == nullptr) {
        reply.error("no_window", "the view is not inside a window");
        return;
      }
      GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
      GdkRectangle bounds{};
      if (gdk != nullptr && gtk_widget_get_mapped(GTK_WIDGET(window))) {
        // Includes the window manager's frame, as the user sees the window.
        gdk_window_get_frame_extents(gdk, &bounds);
      } else {
        // An unmapped window has no frame to measure yet, so this size lacks the window manager's
        // border and title bar, and the bounds can grow once it is shown.
        gtk_window_get_position(window, &bounds.x, &bounds.y);
        gtk_window_get_size(window, &bounds.width, &bounds.height);
      }
      reply.success(rectangleJson(bounds));
    });
    channel_.on("getCursorPosition", [this](const Json&, const Reply& reply) {
      GdkSeat* seat = gdk_display_get_default_seat(display());
      // A display can lack a default seat, and a seat can lack a pointer; both end in
      // "no_pointer".
      GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
      if (pointer == nullptr) {
        reply.error("no_pointer", "the display has no pointer");
        return;
      }
      int x = 0, y = 0;
      gdk_device_get_position(pointer, nullptr, &x, &y);
      reply.success(Json{{"x", x}, {"y", y}});
    });
  }

 private:
  GdkDisplay* display() const {
    return qv::plugins::displayOf(static_cast<GtkWidget*>(view_.get()));
  }

  qv::plugins::PluginChannel channel_;
  qv::plugins::WeakObject view_;
};

}  // namespace

void qv_screen_geometry_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  qv::plugins::registerPlugin<Plugin>(registrar, kChannel);
}
