// Lifecycle moments of a widget that views and their timers hang work on: first shown, still
// shown, after the next drawn frame. Interface thread only.
#pragma once

#include <functional>

#include "engine/toolkit/toolkit_subscription.h"

namespace Gtk {
class Widget;
}

namespace qv {

// Whether the widget is on screen now (mapped). A tick "when still shown" checks this.
bool isShown(const Gtk::Widget& widget);

// Runs fn once, the first time widget is mapped (at once when it is mapped already).
// Dropping the subscription before that cancels it.
Subscription onFirstMap(Gtk::Widget& widget, std::function<void()> fn);

// Runs fn once after the widget's next frame has been painted (for work that needs the laid-out
// size, such as focusing or scrolling into view). Dropped when the widget is destroyed first.
void afterNextFrame(Gtk::Widget& widget, std::function<void()> fn);

}  // namespace qv
