// A flat toggle chip drawn as one widget, for sets of hundreds (an agent's tools and knowledge
// bases): FilterToggleChip's glyph, label and sizes on a soft fill without a border of its own,
// tinted with the accent when selected. It lays out and paints its glyph and label itself, so a
// chip costs one widget to build, measure, realize and map instead of four.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_hover.h"

typedef struct _PangoLayout PangoLayout;

namespace qv::ui {

class DrawnToggleChip : public HoverRegion {
 public:
  DrawnToggleChip(const std::string& label, bool selected, std::function<void()> onTap,
                  std::optional<char32_t> glyph = std::nullopt);
  ~DrawnToggleChip() override;
  bool selected() const { return selected_; }
  void setSelected(bool selected);

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_screen_changed(const Glib::RefPtr<Gdk::Screen>& previous) override;

 private:
  PangoLayout* labelLayout() const;
  PangoLayout* glyphLayout() const;
  void forgetLayouts();

  std::string label_;
  std::optional<char32_t> glyph_;
  bool selected_;
  Animation look_;
  mutable PangoLayout* labelLayout_ = nullptr;
  mutable PangoLayout* glyphLayout_ = nullptr;
};

}  // namespace qv::ui
