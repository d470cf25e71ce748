#include "window_manager/window_manager_plugin.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <optional>
#include <vector>

#include "common/plugin_channel.h"
#include "common/plugin_support.h"

namespace {

using qv::Json;
using qv::plugins::BadArguments;
using qv::plugins::Reply;

constexpr char kChannel[] = "quorvel/window_manager";
// How long a held close waits for the application's answer before the window goes anyway, so a
// stuck write cannot keep it open.
constexpr double kCloseLimitMs = 5000;

int sizeArg(const Json& args, const char* field, int minimum) {
  double value = qv::plugins::numberArg(args, field);
  if (value < minimum || value > G_MAXINT16)
    throw BadArguments(std::string("\"") + field + "\" is out of range");
  return static_cast<int>(std::lround(value));
}

// The click time an X11 startup id carries after "_TIME"; the current time when it has none.
guint32 timeOfToken(const std::string& token) {
  const auto mark = token.rfind("_TIME");
  if (mark == std::string::npos) return GDK_CURRENT_TIME;
  const std::string digits = token.substr(mark + 5);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return GDK_CURRENT_TIME;
  const unsigned long long time = std::strtoull(digits.c_str(), nullptr, 10);
  return time > G_MAXUINT32 ? GDK_CURRENT_TIME : static_cast<guint32>(time);
}

// The main window as the application sees it, through the view's top-level. The window is
// looked up on every call, so a view that is put into its window after registration works too.
class Plugin {
 public:
  Plugin(QvMessenger* messenger, GtkWidget* view) : channel_(messenger, kChannel), view_(view) {
    if (view != nullptr) {
      g_signal_connect(view, "hierarchy-changed", G_CALLBACK(on_hierarchy_changed_cb), this);
      g_signal_connect(view, "destroy", G_CALLBACK(on_destroy_cb), this);
      if (QV_IS_VIEW(view))
        g_signal_connect(view, "first-frame", G_CALLBACK(on_first_frame_cb), this);
    }
    attachWindow();
    registerMethods();
  }

  ~Plugin() {
    cancelCloseLimit();
    detachWindow();
    if (auto* view = view_.get()) g_signal_handlers_disconnect_by_data(view, this);
    failWaiters();
  }

  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

 private:
  struct PointerPress {
    int button;
    int xRoot;
    int yRoot;
    guint32 time;
  };

  GtkWidget* view() const { return static_cast<GtkWidget*>(view_.get()); }

  GdkWindowState windowState() const {
    GtkWindow* window = qv::plugins::mainWindowOf(view());
    GdkWindow* gdk = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
    return gdk ? gdk_window_get_state(gdk) : static_cast<GdkWindowState>(0);
  }

  bool firstFrameDrawn() const {
    GtkWidget* widget = view();
    if (widget == nullptr || !QV_IS_VIEW(widget)) return true;
    return qv_view_has_drawn_first_frame(QV_VIEW(widget));
  }

  // Wraps a window method: answers "no_window" when the view has no window.
  void on(const char* method, std::function<void(GtkWindow*, const Json&, const Reply&)> handler) {
    channel_.on(method, [this, handler = std::move(handler)](const Json& args, const Reply& reply) {
      GtkWindow* window = qv::plugins::mainWindowOf(view());
      if (window == nullptr) {
        reply.error("no_window", "the view is not inside a window");
        return;
      }
      handler(window, args, reply);
    });
  }

  void registerMethods() {
    on("ensureInitialized", [](GtkWindow*, const Json&, const Reply& reply) { reply.success(); });
    // While set, a close asked for by the user sends "close" and waits for "destroy" (or the
    // limit, "limitMs" when given).
    on("setPreventClose", [this](GtkWindow*, const Json& args, const Reply& reply) {
      preventClose_ = qv::plugins::boolArg(args, "prevent");
      closeLimitMs_ = args.is_object() && args.contains("limitMs") ? qv::plugins::numberArg(args, "limitMs") : kCloseLimitMs;
      if (closeLimitMs_ < 0 || closeLimitMs_ > 60'000) throw BadArguments("\"limitMs\" is out of range");
      reply.success();
    });
    on("destroy", [this](GtkWindow* window, const Json&, const Reply& reply) {
      cancelCloseLimit();
      reply.success();
      gtk_widget_destroy(GTK_WIDGET(window));
    });
    on("waitUntilReadyToShow", [this](GtkWindow* window, const Json&, const Reply& reply) {
      if (gtk_widget_get_realized(GTK_WIDGET(window))) {
        reply.success();
      } else {
        readyWaiters_.push_back(reply);
      }
    });
    on("setTitleBarStyle", [](GtkWindow* window, const Json& args, const Reply& reply) {
      std::string style = qv::plugins::stringArg(args, "style");
      if (style != "normal" && style != "hidden")
        throw BadArguments("\"style\" must be \"normal\" or \"hidden\"");
      bool buttons = qv::plugins::boolArg(args, "windowButtonVisibility", true);
      GtkWidget* titlebar = gtk_window_get_titlebar(window);
      if (GTK_IS_HEADER_BAR(titlebar)) {
        // Client-side title bar: ours to show, hide and give buttons.
        gtk_widget_set_visible(titlebar, style == "normal");
        gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(titlebar), buttons);
      } else {
        // The window manager draws the title bar and its buttons; it can only be on or off.
        gtk_window_set_decorated(window, style == "normal");
      }
      reply.success();
    });
    on("isFullScreen", [this](GtkWindow*, const Json&, const Reply& reply) {
      reply.success((windowState() & GDK_WINDOW_STATE_FULLSCREEN) != 0);
    });
    on("setFullScreen", [](GtkWindow* window, const Json& args, const Reply& reply) {
      if (qv::plugins::boolArg(args, "isFullScreen")) {
        gtk_window_fullscreen(window);
      } else {
        gtk_window_unfullscreen(window);
      }
      reply.success();
    });
    on("isMaximized", [](GtkWindow* window, const Json&, const Reply& reply) {
      reply.success(static_cast<bool>(gtk_window_is_maximized(window)));
    });
    on("maximize", [](GtkWindow* window, const Json&, const Reply& reply) {
      gtk_window_maximize(window);
      reply.success();
    });
    on("unmaximize", [](GtkWindow* window, const Json&, const Reply& reply) {
      gtk_window_unmaximize(window);
      reply.success();
    });
    on("isMinimized", [this](GtkWindow*, const Json&, const Reply& reply) {
      reply.success((windowState() & GDK_WINDOW_STATE_ICONIFIED) != 0);
    });
    on("minimize", [](GtkWindow* window, const Json&, const Reply& reply) {
      gtk_window_iconify(window);
      reply.success();
    });
    // Only lifts the minimised state: a hidden window stays hidden until it is shown.
    on("restore", [](GtkWindow* window, const Json&, const Reply& reply) {
      gtk_window_deiconify(window);
      reply.success();
    });
    // Resizing keeps the position. A hidden window takes the size when it is first shown. GTK
    // has no animated resize, so "animate" changes nothing.
    on("setSize", [](GtkWindow* window, const Json& args, const Reply& reply) {
      int width = sizeArg(args, "width", 1);
      int height = sizeArg(args, "height", 1);
      gtk_window_resize(window, width, height);
      reply.success();
    });
    on("getSize", [](GtkWindow* window, const Json&, const Reply& reply) {
      int width = 0, height = 0;
      gtk_window_get_size(window, &width, &height);
      reply.success(Json{{"width", width}, {"height", height}});
    });
    // Geometry hints become the X11 WM_NORMAL_HINTS minimum size the window manager enforces.
    on("setMinimumSize", [](GtkWindow* window, const Json& args, const Reply& reply) {
      GdkGeometry geometry{};
      geometry.min_width = sizeArg(args, "width", 0);
      geometry.min_height = sizeArg(args, "height", 0);
      gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
      reply.success();
    });
    on("setTitle", [](GtkWindow* window, const Json& args, const Reply& reply) {
      std::string title = qv::plugins::stringArg(args, "title");
      gtk_window_set_title(window, title.c_str());
      GtkWidget* titlebar = gtk_window_get_titlebar(window);
      if (GTK_IS_HEADER_BAR(titlebar)) gtk_header_bar_set_title(GTK_HEADER_BAR(titlebar), title.c_str());
      reply.success();
    });
    on("show", [this](GtkWindow* window, const Json& args, const Reply& reply) {
      bool activate = !qv::plugins::boolArg(args, "inactive", false);
      requestShow(window, activate, reply);
    });
    on("hide", [this](GtkWindow* window, const Json&, const Reply& reply) {
      // A show still waiting for the first frame is superseded by this hide.
      pendingShow_.reset();
      answerShowWaiters();
      gtk_widget_hide(GTK_WIDGET(window));
      reply.success();
    });
    // Presenting maps a hidden window, so before the first frame it waits like a show.
    // "activationToken" (optional): the token of the click that asked for it, as a notification
    // service hands it out; with it a window manager that prevents focus stealing raises the window.
    on("focus", [this](GtkWindow* window, const Json& args, const Reply& reply) {
      if (args.is_object() && args.contains("activationToken") && args["activationToken"].is_string()) {
        pendingToken_ = args["activationToken"].get<std::string>();
      }
      requestShow(window, true, reply);
    });
    on("isFocused", [](GtkWindow* window, const Json&, const Reply& reply) {
      reply.success(static_cast<bool>(gtk_window_is_active(window)));
    });
    on("setAlwaysOnTop", [this](GtkWindow* window, const Json& args, const Reply& reply) {
      keepAbove_ = qv::plugins::boolArg(args, "isAlwaysOnTop");
      // On a window that is not mapped yet GTK keeps the request and puts it into the initial
      // _NET_WM_STATE when mapping, so it also holds for a window shown later.
      gtk_window_set_keep_above(window, keepAbove_);
      reply.success();
    });
    on("isAlwaysOnTop", [this](GtkWindow*, const Json&, const Reply& reply) {
      reply.success(keepAbove_);
    });
    on("startDragging", [this](GtkWindow* window, const Json&, const Reply& reply) {
      if (!gtk_widget_get_mapped(GTK_WIDGET(window))) {
        reply.error("not_visible", "the window is not shown");
        return;
      }
      if (!lastPress_) {
        reply.error("no_pointer_press", "no pointer press to move the window from");
        return;
      }
      gtk_window_begin_move_drag(window, lastPress_->button, lastPress_->xRoot, lastPress_->yRoot,
                                 lastPress_->time);
      reply.success();
    });
    on("isVisible", [](GtkWindow* window, const Json&, const Reply& reply) {
      reply.success(static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(window))));
    });
  }

  // The window is never mapped before the view's first frame: an earlier request waits for it.
  void requestShow(GtkWindow* window, bool activate, const Reply& reply) {
    if (!firstFrameDrawn()) {
      pendingShow_ = pendingShow_.value_or(false) || activate;
      showWaiters_.push_back(reply);
      return;
    }
    show(window, activate, takeToken());
    reply.success();
  }

  std::string takeToken() {
    std::string token;
    token.swap(pendingToken_);
    return token;
  }

  static void show(GtkWindow* window, bool activate, const std::string& token) {
    if (activate) {
      if (token.empty()) {
        gtk_window_present(window);
        return;
      }
      // The startup id carries the click's time on X11 ("..._TIME<t>") and is the activation
      // token on Wayland; presenting with that time is what a focus-stealing check accepts.
      gtk_window_set_startup_id(window, token.c_str());
      gtk_window_present_with_time(window, timeOfToken(token));
      return;
    }
    if (gtk_widget_get_visible(GTK_WIDGET(window))) return;
    // Mapped without taking the focus; the flag is read while mapping.
    gboolean focusOnMap = gtk_window_get_focus_on_map(window);
    gtk_window_set_focus_on_map(window, FALSE);
    gtk_widget_show(GTK_WIDGET(window));
    gtk_window_set_focus_on_map(window, focusOnMap);
  }

  void answerShowWaiters() {
    std::vector<Reply> waiters;
    waiters.swap(showWaiters_);
    for (const Reply& reply : waiters) reply.success();
  }

  void attachWindow() {
    GtkWindow* window = qv::plugins::mainWindowOf(view());
    if (window == window_.get()) return;
    detachWindow();
    window_.set(window);
    if (window == nullptr) return;
    g_signal_connect_after(window, "realize", G_CALLBACK(on_realize_cb), this);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy_cb), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_cb), this);
    g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_in_cb), this);
    g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus_out_cb), this);
    g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state_cb), this);
    g_signal_connect(window, "configure-event", G_CALLBACK(on_configure_cb), this);
    // In the capture phase the window sees every press before its children, also those a child
    // handles. The gesture only watches; it never claims a press.
    pressWatcher_ = gtk_gesture_multi_press_new(GTK_WIDGET(window));
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(pressWatcher_), 0);
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(pressWatcher_), GTK_PHASE_CAPTURE);
    g_signal_connect(pressWatcher_, "pressed", G_CALLBACK(on_pressed_cb), this);
    if (gtk_widget_get_realized(GTK_WIDGET(window))) answerReadyWaiters();
  }

  void detachWindow() {
    if (auto* window = window_.get()) g_signal_handlers_disconnect_by_data(window, this);
    window_.set(nullptr);
    if (pressWatcher_ != nullptr) {
      g_signal_handlers_disconnect_by_data(pressWatcher_, this);
      g_object_unref(pressWatcher_);
      pressWatcher_ = nullptr;
    }
  }

  // Waiting calls hold the messenger, and with it this plug-in: they are answered as soon as the
  // window or the view goes, not left to the plug-in's end.
  void failWaiters() {
    std::vector<Reply> waiters;
    waiters.swap(readyWaiters_);
    waiters.insert(waiters.end(), showWaiters_.begin(), showWaiters_.end());
    showWaiters_.clear();
    pendingShow_.reset();
    for (const Reply& reply : waiters) reply.error("window_gone", "the window is gone");
  }

  void answerReadyWaiters() {
    std::vector<Reply> waiters;
    waiters.swap(readyWaiters_);
    for (const Reply& reply : waiters) reply.success();
  }

  void sendEvent(const char* name) const { channel_.sendEvent(Json{{"event", name}}); }

  static void on_hierarchy_changed_cb(GtkWidget*, GtkWidget*, gpointer data) {
    static_cast<Plugin*>(data)->attachWindow();
  }

  static void on_first_frame_cb(QvView*, gpointer data) {
    auto* self = static_cast<Plugin*>(data);
    if (!self->pendingShow_) return;
    bool activate = *self->pendingShow_;
    self->pendingShow_.reset();
    if (GtkWindow* window = qv::plugins::mainWindowOf(self->view())) show(window, activate, self->takeToken());
    self->answerShowWaiters();
  }

  static void on_destroy_cb(GtkWidget*, gpointer data) {
    auto* self = static_cast<Plugin*>(data);
    self->cancelCloseLimit();
    self->failWaiters();
  }

  void cancelCloseLimit() {
    if (closeLimit_) g_source_remove(closeLimit_);
    closeLimit_ = 0;
  }

  static gboolean on_delete_cb(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<Plugin*>(data);
    if (!self->preventClose_) return FALSE;
    self->sendEvent("close");
    if (!self->closeLimit_) {
      self->closeLimit_ = g_timeout_add(static_cast<guint>(self->closeLimitMs_), close_limit_cb, self);
    }
    return TRUE;
  }

  static gboolean close_limit_cb(gpointer data) {
    auto* self = static_cast<Plugin*>(data);
    self->closeLimit_ = 0;
    g_warning("[window] the application did not answer the close in time; closing");
    if (GtkWindow* window = qv::plugins::mainWindowOf(self->view())) gtk_widget_destroy(GTK_WIDGET(window));
    return G_SOURCE_REMOVE;
  }

  static void on_realize_cb(GtkWidget*, gpointer data) {
    static_cast<Plugin*>(data)->answerReadyWaiters();
  }

  static gboolean on_focus_in_cb(GtkWidget*, GdkEventFocus*, gpointer data) {
    static_cast<Plugin*>(data)->sendEvent("focus");
    return FALSE;
  }

  static gboolean on_focus_out_cb(GtkWidget*, GdkEventFocus*, gpointer data) {
    static_cast<Plugin*>(data)->sendEvent("blur");
    return FALSE;
  }

  static gboolean on_window_state_cb(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    auto* self = static_cast<Plugin*>(data);
    GdkWindowState changed = event->changed_mask;
    GdkWindowState now = event->new_window_state;
    if (changed & GDK_WINDOW_STATE_MAXIMIZED)
      self->sendEvent((now & GDK_WINDOW_STATE_MAXIMIZED) ? "maximize" : "unmaximize");
    if (changed & GDK_WINDOW_STATE_ICONIFIED)
      self->sendEvent((now & GDK_WINDOW_STATE_ICONIFIED) ? "minimize" : "restore");
    if (changed & GDK_WINDOW_STATE_FULLSCREEN)
      self->sendEvent((now & GDK_WINDOW_STATE_FULLSCREEN) ? "enter-full-screen" : "leave-full-screen");
    // The window manager (or the user through it) may change keep-above too.
    if (changed & GDK_WINDOW_STATE_ABOVE) self->keepAbove_ = (now & GDK_WINDOW_STATE_ABOVE) != 0;
    return FALSE;
  }

  static gboolean on_configure_cb(GtkWidget*, GdkEventConfigure* event, gpointer data) {
    auto* self = static_cast<Plugin*>(data);
    if (event->width != self->lastWidth_ || event->height != self->lastHeight_) {
      bool first = self->lastWidth_ < 0;
      self->lastWidth_ = event->width;
      self->lastHeight_ = event->height;
      // The first configure only reports the size the window opened with.
      if (!first) self->sendEvent("resize");
    }
    return FALSE;
  }

  static void on_pressed_cb(GtkGestureMultiPress* gesture, gint, gdouble, gdouble, gpointer data) {
    auto* self = static_cast<Plugin*>(data);
    GtkGesture* g = GTK_GESTURE(gesture);
    const GdkEvent* event = gtk_gesture_get_last_event(g, gtk_gesture_get_last_updated_sequence(g));
    if (event == nullptr || event->type != GDK_BUTTON_PRESS) return;
    const GdkEventButton& press = event->button;
    self->lastPress_ = PointerPress{static_cast<int>(press.button),
                                    static_cast<int>(std::lround(press.x_root)),
                                    static_cast<int>(std::lround(press.y_root)), press.time};
  }

  qv::plugins::PluginChannel channel_;
  qv::plugins::WeakObject view_;
  qv::plugins::WeakObject window_;  // the window whose signals are connected
  std::vector<Reply> readyWaiters_;
  std::vector<Reply> showWaiters_;
  std::string pendingToken_;  // the activation token of the focus asked for last, until it is used
  std::optional<bool> pendingShow_;  // a show waiting for the first frame; true: activate too
  bool keepAbove_ = false;
  GtkGesture* pressWatcher_ = nullptr;  // owned; watches the current window
  std::optional<PointerPress> lastPress_;
  bool preventClose_ = false;
  double closeLimitMs_ = kCloseLimitMs;
  guint closeLimit_ = 0;  // the running limit of a held close
  int lastWidth_ = -1;
  int lastHeight_ = -1;
};

}  // namespace

void qv_window_manager_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  qv::plugins::registerPlugin<Plugin>(registrar, kChannel);
}
