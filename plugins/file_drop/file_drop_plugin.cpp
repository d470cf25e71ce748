#include "file_drop/file_drop_plugin.h"

#include <memory>
#include <optional>
#include <utility>

#include "common/plugin_channel.h"
#include "common/plugin_support.h"
#include "file_drop/file_drop_items.h"
#include "file_drop/file_drop_windows.h"

namespace {

using qv::Json;
using qv::plugins::Reply;
using qv::plugins::drop::DropItem;
using qv::plugins::drop::DropPoint;

constexpr char kChannel[] = "quorvel/drop";

GtkTargetEntry uriListTarget() {
  static gchar name[] = "text/uri-list";
  return GtkTargetEntry{name, 0, 0};
}

// The point (x, y) of widget on the screen; none while its toplevel is not realized.
std::optional<std::pair<int, int>> rootPointOf(GtkWidget* widget, int x, int y) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  GdkWindow* window = gtk_widget_is_toplevel(top) ? gtk_widget_get_window(top) : nullptr;
  int inTopX = 0, inTopY = 0;
  if (window == nullptr || !gtk_widget_translate_coordinates(widget, top, x, y, &inTopX, &inTopY)) {
    return std::nullopt;
  }
  int originX = 0, originY = 0;
  gdk_window_get_origin(window, &originX, &originY);
  return std::make_pair(originX + inTopX, originY + inTopY);
}

// Makes the view, and every other toplevel window of the process, a drop target for file lists.
// Each event tells the point in the view's coordinates and on the screen, so a drop on a dialog
// finds its area as well as one on the main window. A drop ends the drag with "drop" alone: GTK's
// leave just before a drop is not passed on. A drag that passes from one window to another stays
// one drag.
class Plugin {
 public:
  Plugin(QvMessenger* messenger, GtkWidget* view)
      : channel_(messenger, kChannel),
        view_(view),
        windows_(
            view, [this](GtkWidget* window) { attach(window); }, [this](GtkWidget* window) { detach(window); }) {
    channel_.on("setEnabled", [this](const Json& args, const Reply& reply) {
      setEnabled(qv::plugins::boolArg(args, "enabled"));
      reply.success();
    });
    if (view != nullptr) connectHandlers(view);
    setEnabled(true);
  }

  ~Plugin() {
    if (leaveSource_) g_source_remove(leaveSource_);
    if (auto* view = view_.get()) g_signal_handlers_disconnect_by_data(view, this);
  }

  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  // A drop's data has arrived: resolve the paths off the interface thread, then tell the app.
  void dropped(const DropPoint& point, std::vector<std::string> uris) {
    if (!enabled_) return;
    cancelLeave();
    inside_ = false;
    auto items = std::make_shared<std::vector<DropItem>>();
    QvMessenger* messenger = QV_MESSENGER(g_object_ref(channel_.messenger()));
    qv::plugins::runInWorker(
        [items, uris = std::move(uris)] { *items = qv::plugins::drop::localItems_worker(uris); },
        [items, messenger, point](const std::string&) {
          std::string event = qv::plugins::dumpJson(qv::plugins::drop::dropEvent(point, *items));
          qv_messenger_send_event(messenger, kChannel, event.c_str());
          g_object_unref(messenger);
        });
  }

  // The point (x, y) of widget, the view or another window.
  DropPoint pointOn(GtkWidget* widget, int x, int y) const {
    const auto root = rootPointOf(widget, x, y);
    if (widget != view_.get() && root) return pointAtRoot(root->first, root->second);
    DropPoint point{static_cast<double>(x), static_cast<double>(y), std::nullopt, std::nullopt};
    if (root) point.rootX = root->first, point.rootY = root->second;
    return point;
  }

  DropPoint pointOnView(int x, int y) const {
    auto* view = static_cast<GtkWidget*>(view_.get());
    if (view == nullptr) return DropPoint{static_cast<double>(x), static_cast<double>(y), std::nullopt, std::nullopt};
    return pointOn(view, x, y);
  }

  // A point of the screen; in the view's coordinates it lies off the view when the pointer is
  // over another window. While the view is not realized its coordinates are the root point's.
  DropPoint pointAtRoot(double rootX, double rootY) const {
    auto* view = static_cast<GtkWidget*>(view_.get());
    const auto origin = view != nullptr ? rootPointOf(view, 0, 0) : std::nullopt;
    DropPoint point{rootX, rootY, rootX, rootY};
    if (origin) point.x -= origin->first, point.y -= origin->second;
    return point;
  }

 private:
  void connectHandlers(GtkWidget* widget) {
    g_signal_connect(widget, "drag-motion", G_CALLBACK(on_drag_motion_cb), this);
    g_signal_connect(widget, "drag-leave", G_CALLBACK(on_drag_leave_cb), this);
    g_signal_connect(widget, "drag-drop", G_CALLBACK(on_drag_drop_cb), this);
    g_signal_connect(widget, "drag-data-received", G_CALLBACK(on_data_received_cb), this);
  }

  void attach(GtkWidget* window) {
    connectHandlers(window);
    if (enabled_) makeTarget(window);
  }

  void detach(GtkWidget* window) {
    g_signal_handlers_disconnect_by_data(window, this);
    gtk_drag_dest_unset(window);
  }

  static void makeTarget(GtkWidget* widget) {
    GtkTargetEntry target = uriListTarget();
    // No GTK highlight: the application draws its own drop feedback.
    gtk_drag_dest_set(widget, static_cast<GtkDestDefaults>(GTK_DEST_DEFAULT_MOTION | GTK_DEST_DEFAULT_DROP),
                      &target, 1, GDK_ACTION_COPY);
  }

  void setEnabled(bool enabled) {
    auto* view = static_cast<GtkWidget*>(view_.get());
    enabled_ = enabled;
    for (GtkWidget* window : windows_.windows()) {
      if (enabled) {
        makeTarget(window);
      } else {
        gtk_drag_dest_unset(window);
      }
    }
    if (enabled) {
      if (view != nullptr) makeTarget(view);
    } else {
      if (view != nullptr) gtk_drag_dest_unset(view);
      cancelLeave();
      if (inside_) channel_.sendEvent(Json{{"event", "leave"}});
      inside_ = false;
    }
  }

  void cancelLeave() {
    if (leaveSource_) g_source_remove(leaveSource_);
    leaveSource_ = 0;
  }

  static gboolean on_drag_motion_cb(GtkWidget* widget, GdkDragContext*, gint x, gint y, guint,
                                    gpointer data) {
    auto* self = static_cast<Plugin*>(data);
    if (!self->enabled_) return FALSE;
    // A motion right after a leave means the pointer came back, or moved on to another window
    // of the application, before the leave was sent.
    bool returning = self->leaveSource_ != 0;
    self->cancelLeave();
    const char* kind = self->inside_ || returning ? "update" : "enter";
    self->inside_ = true;
    self->channel_.sendEvent(qv::plugins::drop::withPoint(Json{{"event", kind}}, self->pointOn(widget, x, y)));
    return FALSE;
  }

  // GTK also emits drag-leave right before drag-drop; the leave is sent on the next idle unless
  // a drop came first.
  static void on_drag_leave_cb(GtkWidget*, GdkDragContext*, guint, gpointer data) {
    auto* self = static_cast<Plugin*>(data);
    if (!self->enabled_ || !self->inside_ || self->leaveSource_) return;
    self->leaveSource_ = g_idle_add(send_leave_cb, self);
  }

  static gboolean send_leave_cb(gpointer data) {
    auto* self = static_cast<Plugin*>(data);
    self->leaveSource_ = 0;
    self->inside_ = false;
    self->channel_.sendEvent(Json{{"event", "leave"}});
    return G_SOURCE_REMOVE;
  }

  static gboolean on_drag_drop_cb(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer data) {
    static_cast<Plugin*>(data)->cancelLeave();
    return FALSE;  // GTK asks for the data and finishes the drop
  }

  static void on_data_received_cb(GtkWidget* widget, GdkDragContext*, gint x, gint y,
                                  GtkSelectionData* selection, guint, guint, gpointer data) {
    auto* self = static_cast<Plugin*>(data);
    std::vector<std::string> uris;
    if (gchar** list = gtk_selection_data_get_uris(selection)) {
      for (gchar** uri = list; *uri != nullptr; ++uri) uris.emplace_back(*uri);
      g_strfreev(list);
    }
    self->dropped(self->pointOn(widget, x, y), std::move(uris));
  }

  qv::plugins::PluginChannel channel_;
  qv::plugins::WeakObject view_;
  bool enabled_ = false;
  bool inside_ = false;  // a drag is over the view or another window of the application
  guint leaveSource_ = 0;
  qv::plugins::drop::DropWindows windows_;  // last: its detach runs while the rest still stands
};

std::vector<std::string> urisOf(const std::string& uriList) {
  std::vector<std::string> uris;
  gchar** list = g_uri_list_extract_uris(uriList.c_str());
  for (gchar** uri = list; uri && *uri; ++uri) uris.emplace_back(*uri);
  g_strfreev(list);
  return uris;
}

Plugin* pluginOf(QvMessenger* messenger) {
  return static_cast<Plugin*>(g_object_get_data(G_OBJECT(messenger), kChannel));
}

}  // namespace

namespace qv::plugins::drop {

void deliverUriList(QvMessenger* messenger, double x, double y, const std::string& uriList) {
  Plugin* plugin = pluginOf(messenger);
  if (plugin == nullptr) return;
  plugin->dropped(plugin->pointOnView(static_cast<int>(x), static_cast<int>(y)), urisOf(uriList));
}

void deliverUriListAtRoot(QvMessenger* messenger, double rootX, double rootY, const std::string& uriList) {
  if (Plugin* plugin = pluginOf(messenger)) plugin->dropped(plugin->pointAtRoot(rootX, rootY), urisOf(uriList));
}

}  // namespace qv::plugins::drop

void qv_file_drop_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  qv::plugins::registerPlugin<Plugin>(registrar, kChannel);
}
