// Under the floating task: black at 18 % over the workspace and the pane's shadow on the list,
// both faded in over 200 ms, and none while a dialog stands on the window; a click closes the task.
#pragma once

#include <gtkmm/eventbox.h>
#include <sigc++/connection.h>

#include <functional>

#include "app/ui_kit/ui_kit_animation.h"

namespace qv::planning {

class DimLayer : public Gtk::EventBox {
 public:
  static constexpr int kFadeMs = 200;
  // paneWidth: the floating pane's width at the right edge, whose shadow falls on the list.
  DimLayer(std::function<void()> onTap, std::function<int()> paneWidth);
  // 0 while it appears .. 1 once fully shown.
  double shown() const { return fade_.value(); }

 protected:
  void on_map() override;
  void on_unmap() override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_button_press_event(GdkEventButton* event) override;

 private:
  std::function<void()> onTap_;
  std::function<int()> paneWidth_;
  ui::Animation fade_;
  sigc::connection dialogsWatch_;
};

}  // namespace qv::planning
