// Knowing when a widget is gone: callbacks at its destruction, and guards for late replies.
//
//   loadAsync(..., qv::whileAlive(*this, [this](const Result& result) { show(result); }));
//
// A reply that arrives for a destroyed widget is dropped. Interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/toolkit/toolkit_subscription.h"

namespace Gtk {
class Widget;
}

namespace qv {

namespace detail {
struct WidgetLife;
}

// Runs fn once when widget is destroyed; dropping the subscription before that cancels it.
Subscription onDestroyed(Gtk::Widget& widget, std::function<void()> fn);

// Tells whether a widget is still alive. Cheap to copy; safe to keep after the widget is gone.
class WidgetGuard {
 public:
  WidgetGuard() = default;
  explicit WidgetGuard(Gtk::Widget& widget);
  bool alive() const;

 private:
  std::shared_ptr<detail::WidgetLife> life_;
};

// A callable that runs fn with its arguments only while widget is alive.
template <class Fn>
auto whileAlive(Gtk::Widget& widget, Fn fn) {
  return [guard = WidgetGuard(widget), fn = std::move(fn)](auto&&... args) mutable {
    if (guard.alive()) fn(std::forward<decltype(args)>(args)...);
  };
}

// Destroys widget on a later turn of the loop, unless it went before (a menu goes with the widget
// it is attached to).
void destroyLater(Gtk::Widget& widget);

}  // namespace qv
