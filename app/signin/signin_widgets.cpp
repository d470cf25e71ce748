#include "app/signin/signin_widgets.h"

#include <gtkmm/cssprovider.h>

#include "app/signin/signin_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::signin {
namespace {

constexpr int kRise = 18;
constexpr std::int64_t kEntranceMs = 650;

}  // namespace

void applyCss(Gtk::Widget& widget, const std::string& css) {
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data(css);
  widget.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

LoginNotice::LoginNotice(char32_t glyph, const std::string& text, ui::AppColor textColour, ui::AppColor background)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8), text_(text) {
  // The box paints its own rounded fill through its style (a plain box draws no background).
  applyCss(*this, "* { background-color: " + background.css() + "; border-radius: 10px; padding: 10px 12px; }");
  auto* mark = icon::make(glyph, 16);
  mark->set_valign(Gtk::ALIGN_START);
  auto* label = ui::makeText(text, 12.5, 500);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_xalign(0);
  label->set_max_width_chars(40);
  for (Gtk::Widget* w : {static_cast<Gtk::Widget*>(mark), static_cast<Gtk::Widget*>(label)}) {
    w->override_color(textColour.rgba());
  }
  pack_start(*mark, false, false);
  pack_start(*label, true, true);
}

LoginNotice* makeMessageNotice(const std::string& text) {
  return Gtk::make_managed<LoginNotice>(icon::info, text, ui::AppColor::fromHex("#8A5A00"),
                                        ui::AppColor::fromHex("#FFF4D6"));
}

LoginNotice* makeErrorNotice(const std::string& text) {
  return Gtk::make_managed<LoginNotice>(icon::alert, text, ui::AppColor::fromHex("#C01C28"),
                                        ui::AppColor::fromHex("#FDE4E4"));
}

Gtk::Label* makeFieldCaption(const std::string& text) {
  auto* label = ui::makeText(text, 12.5, 500);
  label->set_xalign(0);
  label->set_opacity(0.85);
  return label;
}

FadeSlideIn::FadeSlideIn(Gtk::Widget* child)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), child_(child), motion_(*this, [this] { step(); }) {
  pack_start(*child_, true, true);
  replay();
}

void FadeSlideIn::replay() {
  motion_.set(0);
  step();
  motion_.animateTo(1, kEntranceMs, ui::Curve::easeOutCubic());
}

void FadeSlideIn::step() {
  const double t = motion_.value();
  // Margins trade places so the box keeps its height while the child rises.
  const int below = static_cast<int>(std::lround((1 - t) * kRise));
  child_->set_margin_top(below);
  child_->set_margin_bottom(kRise - below);
  child_->set_opacity(t);
}

}  // namespace qv::signin
