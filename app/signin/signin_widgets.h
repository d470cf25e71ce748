// Small pieces of the sign-in screens: the rounded notice box, the caption above a field, the
// entrance animation of the greeting and a widget-local style sheet.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>

#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::signin {

// Adds css (rules for the widget itself, written as "* { ... }") to widget's own style context.
void applyCss(Gtk::Widget& widget, const std::string& css);

// A rounded box in a background colour with an icon and a wrapped text in a text colour.
class LoginNotice : public Gtk::Box {
 public:
  LoginNotice(char32_t icon, const std::string& text, ui::AppColor textColour, ui::AppColor background);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};
// The amber notice of the root's message and the red one of the card's error.
LoginNotice* makeMessageNotice(const std::string& text);
LoginNotice* makeErrorNotice(const std::string& text);

// The caption above a field: small, medium weight, the theme's text colour at 85 %.
Gtk::Label* makeFieldCaption(const std::string& text);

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
