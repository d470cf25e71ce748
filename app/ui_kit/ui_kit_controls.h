// Small controls shared by many screens: the compact switch, the switch row, tab strips, the pill
// selector, the frosted panel, the brand mark and the SEO score badge.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui {

// A 34 x 20 switch; without onChanged it is disabled (drawn at 45 % opacity, no reaction).
class CompactSwitch : public Gtk::DrawingArea {
 public:
  CompactSwitch(bool value, std::function<void(bool)> onChanged, std::optional<AppColor> activeColour = std::nullopt,
                const std::string& accessibleName = {});
  bool value() const { return value_; }
  // Shows a new value (animated), as after a rebuild with it.
  void setValue(bool value);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_style_updated() override;

 private:
  bool value_;
  std::function<void(bool)> onChanged_;
  std::optional<AppColor> activeColour_;
  Animation position_;
};

// A clickable row: title (and subtitle) with a CompactSwitch at the end.
Gtk::Widget* buildOptionChip(bool value, std::function<void(bool)> onChanged, Gtk::Widget* title,
                             Gtk::Widget* subtitle = nullptr, const std::string& accessibleName = {});

struct TabSpec {
  char32_t glyph;
  std::string label;
};
// Tabs in a horizontally scrollable strip over a 1 px bottom border.
Gtk::Widget* buildSegmentedTabs(const std::vector<TabSpec>& tabs, int selected, std::function<void(int)> onChanged,
                                const std::map<int, std::string>& badges = {});

// A frosted panel: surface at opacity over what lies behind, thin light border, optional shadow.
// GTK cannot blur what lies behind a widget; the translucent fill stands in for the blur.
class GlassPanel : public Gtk::Box {
 public:
  GlassPanel(Gtk::Widget* child, double blur = 18, std::optional<double> opacity = std::nullopt, double radius = 16,
             int padding = 16, bool shadow = false);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  double radius_;
  std::optional<double> opacity_;
  bool shadow_;
};

// The product mark of the sign-in form: icon, name in two colours and the tagline.
Gtk::Widget* buildBrandMark(const std::string& assetsDir);
Gtk::Widget* buildBrandIcon(const std::string& assetsDir, int size);

// The score pill: green from 80, amber from 60, red below.
enum class SeoLevel { good, warning, bad };
SeoLevel seoLevel(int score);
Gtk::Widget* buildSeoScoreBadge(int score);

}  // namespace qv::ui
