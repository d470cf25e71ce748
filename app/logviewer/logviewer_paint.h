// The two drawing helpers of the log viewer's pieces: a box that paints its own rounded look
// (from the palette at draw time, so a theme change repaints it right) and a label colour.
#pragma once

#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <functional>

#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::logviewer {

class PaintedBox : public Gtk::EventBox {
 public:
  using Look = std::function<ui::BoxDecoration(const Gtk::Widget&)>;
  explicit PaintedBox(Look look);
  void setLook(Look look);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  Look look_;
};

}  // namespace qv::logviewer
