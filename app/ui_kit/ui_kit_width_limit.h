// A holder that asks for no more than a set width for its child and may be given less than the
// child's minimum, the part that does not fit being cut off: a control shrunk to the room there is.
#pragma once

#include <gtkmm/bin.h>

#include <optional>

namespace qv::ui {

class WidthLimit : public Gtk::Bin {
 public:
  WidthLimit();
  // The widest the child is laid out (none: as wide as it likes, within the room given).
  void setMaxWidth(std::optional<int> maxWidth);
  // On: the child is laid out as wide as the room allows up to the most, whatever its own
  // natural width (wrapped texts, fields), and centred in the room.
  void setFillToMax(bool fill);

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  int childWidthFor(int width) const;
  std::optional<int> maxWidth_;
  bool fill_ = false;
};

}  // namespace qv::ui
