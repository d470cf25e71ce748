// A part of a call screen that builds its content again once a second while ticking (a call's
// running time, a recording's), so the count goes up without the whole screen being rebuilt.
#pragma once

#include <gtkmm/box.h>

#include <functional>

#include "engine/toolkit/toolkit_timer.h"

namespace qv::ui {

class CallTicker : public Gtk::Box {
 public:
  // builder makes the content; it is called at once and then at each tick.
  CallTicker(std::function<Gtk::Widget*()> builder, bool ticking);

  // A new builder with the same ticking keeps the running timer; a change of ticking restarts it.
  void update(std::function<Gtk::Widget*()> builder, bool ticking);
  bool ticking() const { return ticking_; }
  bool timerRunning() const { return timer_.active(); }

 protected:
  void on_map() override;
  void on_unmap() override;

 private:
  void rebuild();
  void restart();

  std::function<Gtk::Widget*()> builder_;
  bool ticking_;
  Timer timer_{*this};
};

}  // namespace qv::ui
