#include "app/ui_kit/ui_kit_fitted_text.h"

#include <algorithm>
#include <cmath>

#include "app/ui_kit/ui_kit_text.h"

namespace qv::ui {

namespace {
constexpr double kLeastScale = 0.65;
}  // namespace

FittedText::FittedText(const std::string& text, double sizePx, int weight, const std::string& cssColourClass)
    : Gtk::Label(text), size_(sizePx), weight_(weight), shownSize_(sizePx) {
  setFont(*this, size_, weight_);
  setColourClass(*this, cssColourClass);
  set_xalign(0);
  set_ellipsize(Pango::ELLIPSIZE_END);
}

int FittedText::fullWidth() const {
  if (fullWidth_ < 0) {
    auto* self = const_cast<FittedText*>(this);
    auto layout = self->create_pango_layout(get_text());
    Pango::AttrList attributes = self->get_attributes();
    layout->set_attributes(attributes);
    int width = 0, height = 0;
    layout->get_pixel_size(width, height);
    fullWidth_ = static_cast<int>(std::ceil(width * size_ / shownSize_));
  }
  return fullWidth_;
}

void FittedText::on_style_updated() {
  Gtk::Label::on_style_updated();
  fullWidth_ = -1;
}

void FittedText::get_preferred_width_vfunc(int& minimum, int& natural) const {
  // The text fits any place down to its least size.
  natural = fullWidth();
  minimum = static_cast<int>(std::ceil(natural * kLeastScale));
}

void FittedText::on_size_allocate(Gtk::Allocation& allocation) {
  const int full = fullWidth();
  const int room = allocation.get_width();
  double wanted = size_;
  if (full > 0 && room < full) wanted = std::max(size_ * kLeastScale, std::floor(size_ * room / full * 2) / 2);
  // The size is set before the label lays itself out in the allocation, so what it draws and
  // the area it may draw in (marks above capitals included) follow the size drawn.
  if (std::abs(wanted - shownSize_) >= 0.01) {
    shownSize_ = wanted;
    setFont(*this, shownSize_, weight_);
  }
  Gtk::Label::on_size_allocate(allocation);
}

}  // namespace qv::ui
