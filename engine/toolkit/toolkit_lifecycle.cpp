#include "engine/toolkit/toolkit_lifecycle.h"

#include <gtk/gtk.h>
#include <gtkmm/widget.h>

#include <memory>

#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/errors/platform_errors.h"

namespace qv {
namespace {

struct AfterFrame {
  WidgetGuard guard;
  std::function<void()> fn;
  gulong handler = 0;
};

void afterPaint(GdkFrameClock* clock, gpointer data) {
  auto* pending = static_cast<AfterFrame*>(data);
  auto fn = std::move(pending->fn);
  bool alive = pending->guard.alive();
  g_signal_handler_disconnect(clock, pending->handler);  // frees pending
  if (alive && fn) runGuarded(fn);
}

void waitForPaint(Gtk::Widget& widget, std::function<void()> fn) {
  GdkFrameClock* clock = gtk_widget_get_frame_clock(widget.gobj());
  if (!clock) return;
  auto* pending = new AfterFrame{WidgetGuard(widget), std::move(fn), 0};
  pending->handler = g_signal_connect_data(
      clock, "after-paint", G_CALLBACK(&afterPaint), pending,
      [](gpointer data, GClosure*) { delete static_cast<AfterFrame*>(data); }, GConnectFlags(0));
  gtk_widget_queue_draw(widget.gobj());
}

}  // namespace

bool isShown(const Gtk::Widget& widget) { return widget.get_mapped(); }

Subscription onFirstMap(Gtk::Widget& widget, std::function<void()> fn) {
  if (widget.get_mapped()) {
    runGuarded(fn);
    return {};
  }
  auto connection = std::make_shared<sigc::connection>();
  *connection = widget.signal_map().connect([connection, fn = std::move(fn)] {
    auto keep = connection;  // disconnecting frees this slot and its captures
    auto run = fn;
    keep->disconnect();
    runGuarded(run);
  });
  return Subscription([weak = std::weak_ptr(connection)] {
    if (auto connection = weak.lock()) connection->disconnect();
  });
}

void afterNextFrame(Gtk::Widget& widget, std::function<void()> fn) {
  if (widget.get_realized()) {
    waitForPaint(widget, std::move(fn));
    return;
  }
  // Not on screen yet: the frame clock comes with realization.
  auto guard = std::make_shared<Subscription>();
  *guard = onFirstMap(widget, [&widget, guard, fn = std::move(fn)]() mutable {
    waitForPaint(widget, std::move(fn));
    guard.reset();
  });
}

}  // namespace qv
