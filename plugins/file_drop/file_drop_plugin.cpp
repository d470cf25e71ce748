#include "file_drop/file_drop_plugin.h"

#include <memory>

#include "common/plugin_channel.h"
#include "common/plugin_support.h"
#include "file_drop/file_drop_items.h"

namespace {

using qv::Json;
using qv::plugins::Reply;
using qv::plugins::drop::DropItem;

constexpr char kChannel[] = "quorvel/drop";

GtkTargetEntry uriListTarget() {
  static gchar name[] = "text/uri-list";
  return GtkTargetEntry{name, 0, 0};
}

// Makes the view a drop target for file lists. Coordinates are the view's own. A drop ends the
// drag with "drop" alone: GTK's leave just before a drop is not passed on.
class Plugin {
 public:
  Plugin(QvMessenger* messenger, GtkWidget* view) : channel_(messenger, kChannel), view_(view) {
    channel_.on("setEnabled", [this](const Json& args, const Reply& reply) {
      setEnabled(qv::plugins::boolArg(args, "enabled"));
      reply.success();
    });
    if (view != nullptr) {
      g_signal_connect(view, "drag-motion", G_CALLBACK(on_drag_motion_cb), this);
      g_signal_connect(view, "drag-leave", G_CALLBACK(on_drag_leave_cb), this);
      g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop_cb), this);
      g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data_received_cb), this);
    }
    setEnabled(true);
  }

  ~Plugin() {
    if (leaveSource_) g_source_remove(leaveSource_);
    if (auto* view = view_.get()) g_signal_handlers_disconnect_by_data(view, this);
  }

  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  // A drop's data has arrived: resolve the paths off the interface thread, then tell the app.
  void dropped(double x, double y, std::vector<std::string> uris) {
    if (!enabled_) return;
    cancelLeave();
    inside_ = false;
    auto items = std::make_shared<std::vector<DropItem>>();
    QvMessenger* messenger = QV_MESSENGER(g_object_ref(channel_.messenger()));
    qv::plugins::runInWorker(
        [items, uris = std::move(uris)] { *items = qv::plugins::drop::localItems_worker(uris); },
        [items, messenger, x, y](const std::string&) {
          std::string event = qv::plugins::dumpJson(qv::plugins::drop::dropEvent(x, y, *items));
          qv_messenger_send_event(messenger, kChannel, event.c_str());
          g_object_unref(messenger);
        });
  }

 private:
  void setEnabled(bool enabled) {
    auto* view = static_cast<GtkWidget*>(view_.get());
    enabled_ = enabled;
    if (view == nullptr) return;
    if (enabled) {
      GtkTargetEntry target = uriListTarget();
      // No GTK highlight: the application draws its own drop feedback.
      gtk_drag_dest_set(view, static_cast<GtkDestDefaults>(GTK_DEST_DEFAULT_MOTION | GTK_DEST_DEFAULT_DROP),
                        &target, 1, GDK_ACTION_COPY);
    } else {
      gtk_drag_dest_unset(view);
      cancelLeave();
      if (inside_) channel_.sendEvent(Json{{"event", "leave"}});
      inside_ = false;
    }
  }

  void cancelLeave() {
    if (leaveSource_) g_source_remove(leaveSource_);
    leaveSource_ = 0;
  }

  static gboolean on_drag_motion_cb(GtkWidget*, GdkDragContext*, gint x, gint y, guint,
                                    gpointer data) {
    auto* self = static_cast<Plugin*>(data);
    if (!self->enabled_) return FALSE;
    // A motion right after a leave means the pointer came back before the leave was sent.
    bool returning = self->leaveSource_ != 0;
    self->cancelLeave();
    const char* kind = self->inside_ || returning ? "update" : "enter";
    self->inside_ = true;
    self->channel_.sendEvent(Json{{"event", kind}, {"x", x}, {"y", y}});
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

  static void on_data_received_cb(GtkWidget*, GdkDragContext*, gint x, gint y,
                                  GtkSelectionData* selection, guint, guint, gpointer data) {
    auto* self = static_cast<Plugin*>(data);
    std::vector<std::string> uris;
    if (gchar** list = gtk_selection_data_get_uris(selection)) {
      for (gchar** uri = list; *uri != nullptr; ++uri) uris.emplace_back(*uri);
      g_strfreev(list);
    }
    self->dropped(x, y, std::move(uris));
  }

  qv::plugins::PluginChannel channel_;
  qv::plugins::WeakObject view_;
  bool enabled_ = false;
  bool inside_ = false;  // a drag is over the view
  guint leaveSource_ = 0;
};

}  // namespace

namespace qv::plugins::drop {

void deliverUriList(QvMessenger* messenger, double x, double y, const std::string& uriList) {
  auto* plugin = static_cast<Plugin*>(g_object_get_data(G_OBJECT(messenger), kChannel));
  if (plugin == nullptr) return;
  std::vector<std::string> uris;
  gchar** list = g_uri_list_extract_uris(uriList.c_str());
  for (gchar** uri = list; uri && *uri; ++uri) uris.emplace_back(*uri);
  g_strfreev(list);
  plugin->dropped(x, y, std::move(uris));
}

}  // namespace qv::plugins::drop

void qv_file_drop_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  qv::plugins::registerPlugin<Plugin>(registrar, kChannel);
}
