// Small pieces of the sign-in screens: the caption above a field, the small icon button of menu
// rows, and the entrance animation of the greeting.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>

#include "app/ui_kit/ui_kit_animation.h"

namespace qv::signin {

// The caption above a field: small, medium weight, the theme's text colour at 85 %.
Gtk::Label* makeFieldCaption(const std::string& text);
// A 16 px icon button, centred in its row, that runs action.
Gtk::Button* smallIconButton(char32_t glyph, const std::string& tooltip, std::function<void()> action);

// Its child rises 18 px into place while fading in, over 650 ms (ease-out cubic); replay()
// runs it again.
class FadeSlideIn : public Gtk::Box {
 public:
  explicit FadeSlideIn(Gtk::Widget* child);
  void replay();
  double progress() const { return motion_.value(); }

 private:
  void step();
  Gtk::Widget* child_;
  ui::Animation motion_;
};

}  // namespace qv::signin
