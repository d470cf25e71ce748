// One line of text that gets smaller rather than cut when its place is narrower than the text:
// a caption in a narrow tile stays whole. It never grows past its size and stops shrinking at
// 65 % of it, where it is cut at the end as other labels are.
#pragma once

#include <gtkmm/label.h>

#include <string>

namespace qv::ui {

class FittedText : public Gtk::Label {
 public:
  FittedText(const std::string& text, double sizePx, int weight, const std::string& cssColourClass);
  double shownSizePx() const { return shownSize_; }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_style_updated() override;

 private:
  // The text's width at the full size.
  int fullWidth() const;

  double size_;
  int weight_;
  double shownSize_;
  mutable int fullWidth_ = -1;
};

}  // namespace qv::ui
