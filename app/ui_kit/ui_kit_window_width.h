// Whether the window a widget sits in is at least some width wide, for layouts that follow the
// window rather than their own room (a shortened label, a phone layout's margins). Views watch
// the notifier and rebuild only when the window crosses the width.
#pragma once

#include <gtkmm/widget.h>

#include "engine/toolkit/toolkit_notifier.h"

namespace qv::ui {

// The phone layout is that of windows narrower than this.
inline constexpr int kPhoneLayoutBelowWidth = 600;

class WindowWidthWatch {
 public:
  // True (wide) until owner is in a window that is narrower than width.
  WindowWidthWatch(Gtk::Widget& owner, int width);
  ~WindowWidthWatch();
  WindowWidthWatch(const WindowWidthWatch&) = delete;
  WindowWidthWatch& operator=(const WindowWidthWatch&) = delete;

  ValueNotifier<bool>& atLeast() { return atLeast_; }

 private:
  void follow();
  void read(int windowWidth);

  Gtk::Widget& owner_;
  int width_;
  ValueNotifier<bool> atLeast_{true};
  sigc::connection hierarchy_;
  sigc::connection allocated_;
};

}  // namespace qv::ui
