// A vertical scroller for a page that builds its content anew on each answer: the scroller and its
// viewport stay, so the scroll position survives a new content.
#pragma once

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

namespace qv::ui {

class KeptScroller : public Gtk::ScrolledWindow {
 public:
  KeptScroller();
  // Destroys the content shown before and shows content (a new managed widget).
  void showContent(Gtk::Widget& content);

 private:
  Gtk::Viewport viewport_;
};

}  // namespace qv::ui
