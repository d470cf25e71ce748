// A small piece of the security screens: a rounded surface box.
#pragma once

#include <gtkmm/box.h>

#include <string>

namespace qv::security {

// A box painted as a rounded card in the surface colour with the border colour.
class DecoratedBox : public Gtk::Box {
 public:
  DecoratedBox(Gtk::Orientation orientation, int spacing, double radius);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  double radius_;
};

}  // namespace qv::security
