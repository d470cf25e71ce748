/*
 * Builds small sign-in widgets and runs an entrance animation, in which each change of motion_
 * calls step() to turn progress into margins and opacity.
 */
#include "app/signin/signin_widgets.h"

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::signin {
namespace {

constexpr int kRise = 18;
constexpr std::int64_t kEntranceMs = 650;

}  // namespace

Gtk::Label* makeFieldCaption(const std::string& text) {
  auto* label = ui::makeText(text, 12.5, 500);
  label->set_xalign(0);
  label->set_opacity(0.85);
  return label;
}

Gtk::Button* smallIconButton(char32_t glyph, const std::string& tooltip, std::function<void()> action) {
  auto* button = ui::makeIconButton(glyph, 16, tooltip);
  button->set_valign(Gtk::ALIGN_CENTER);
  button->signal_clicked().connect(std::move(action));
  return button;
}

FadeSlideIn::FadeSlideIn(Gtk::Widget* child)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), child_(child), motion_(*this, [this] { step(); }) {
  pack_start(*child_, true, true);
  replay();
}

// The direct step() puts the child at its start, low and transparent, before the animation begins.
void FadeSlideIn::replay() {
  motion_.set(0);
  step();
  motion_.animateTo(1, kEntranceMs, ui::Curve::easeOutCubic());
}

// The margins always add up to kRise: at t = 0 they are 18 above and 0 below, at 0.5 they are 9
// and 9, at 1 they are 0 and 18.
void FadeSlideIn::step() {
  const double t = motion_.value();
  // Margins trade places so the box keeps its height while the child rises.
  const int below = static_cast<int>(std::lround((1 - t) * kRise));
  child_->set_margin_top(below);
  child_->set_margin_bottom(kRise - below);
  child_->set_opacity(t);
}

}  // namespace qv::signin
