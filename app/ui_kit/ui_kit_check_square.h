// The check square of list rows that choose values: 18 x 18, corners of 5 px; checked it is
// filled with the accent and shows a white check mark, unchecked it is an outline in the muted
// colour at half opacity. A change of state runs over 120 ms.
#pragma once

#include <gtkmm/drawingarea.h>

#include "app/ui_kit/ui_kit_animation.h"

namespace qv::ui {

class CheckSquare : public Gtk::DrawingArea {
 public:
  explicit CheckSquare(bool checked);
  bool checked() const { return checked_; }
  // Shows the new state, running toward it.
  void setChecked(bool checked);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  bool checked_;
  Animation look_;
};

}  // namespace qv::ui
