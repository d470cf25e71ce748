// Badges, hover rows and animated indicators: the navigation destination button, the inbox folder
// row and its compact button, the option row of small menus, the live badge, the call glows and
// the collapsible side panel. Fills and pulses run on the toolkit timers (qv::clock()).
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/fixed.h>

#include <functional>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace Gtk {
class Label;
}

namespace qv::ui {

// The text of a count badge: none at 0 or below, "99+" above 99, else the number.
std::optional<std::string> countBadgeText(int count);

struct NavDestination {
  bool horizontal = false;  // false on the rail, true in the phone bottom bar
  char32_t icon = 0;
  std::string label;
  std::string hint;
  bool selected = false;
  std::function<void()> onTap;
  int count = 0;
  std::optional<AppColor> dotColor;
  // The most the caption takes; a longer one ends in "…". None: the room its place gives it.
  std::optional<int> labelWidth;
};

// One destination of the navigation rail (44 x 36 pill) or of the bottom bar (52 x 30), with the
// red count badge over its top-right corner and the status dot at its bottom right.
class NavDestinationButton : public HoverRegion {
 public:
  explicit NavDestinationButton(NavDestination destination);
  std::optional<std::string> badgeText() const { return countBadgeText(destination_.count); }
  bool showsDot() const { return destination_.dotColor.has_value(); }
  FillBox& pill() { return *pill_; }

 private:
  NavDestination destination_;
  FillBox* pill_ = nullptr;
};

struct InboxFolder {
  char32_t icon = 0;
  std::optional<AppColor> dotColor;  // replaces the icon
  std::string label;
  std::function<void()> onTap;
  bool selected = false;
  int count = 0;
  std::optional<std::string> trailing;  // the row only
};

// A folder or label row of the inbox column: 34 px, icon (or dot), label, unread count, trailing
// text; fills run over 120 ms.
class InboxFolderRow : public HoverRegion {
 public:
  explicit InboxFolderRow(InboxFolder folder);
  FillBox& fill() { return *fill_; }

 private:
  InboxFolder folder_;
  FillBox* fill_ = nullptr;
};

// The compact, icon-only folder button of the collapsed column (38 px tall).
class InboxFolderButton : public HoverRegion {
 public:
  explicit InboxFolderButton(InboxFolder folder);
  // The label, or "label (count)" from a count of 1.
  static std::string hintFor(const std::string& label, int count);
  FillBox& fill() { return *fill_; }

 private:
  InboxFolder folder_;
  FillBox* fill_ = nullptr;
};

// One choice of a small menu: icon tile, title and subtitle, optional trailing view; the soft
// fill follows the pointer over 100 ms.
class HoverOptionRow : public HoverRegion {
 public:
  HoverOptionRow(char32_t icon, const std::string& title, const std::string& subtitle, std::function<void()> onTap,
                 Gtk::Widget* trailing = nullptr);
  FillBox& fill() { return *fill_; }

 private:
  FillBox* fill_ = nullptr;
};

// The live-sharing pill: "TRỰC TIẾP" in red with a pulsing white dot, or "ĐÃ DỪNG" dimmed.
class LiveBadge : public Gtk::Box {
 public:
  explicit LiveBadge(bool live);
  bool live() const { return live_; }
  const std::string& word() const { return word_; }
  // The opacity of the live dot now (0.35 .. 1).
  double dotOpacity() const;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  bool live_;
  std::string word_;
  Gtk::DrawingArea* dot_ = nullptr;
  Animation pulse_;
};

// The green glow around a call's avatar: t runs 0 -> 1 in 1400 ms again and again while shown;
// the shadow spreads 10 x t px. RingingGlow draws only while active; PulseGlow always, 4 px off
// the child.
class GlowFrame : public Gtk::Box {
 public:
  struct Shadow {
    double spread = 0;
    double opacity = 0;
    double blur = 0;
  };
  // The shadow at t, or none when nothing is drawn.
  std::optional<Shadow> shadowAt(double t) const;
  std::optional<Shadow> shadowNow() const { return shadowAt(glow_.value()); }
  bool running() const { return glow_.running(); }

 protected:
  GlowFrame(Gtk::Widget* child, bool ringing, bool active, int padding);
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_map() override;
  void on_unmap() override;
  void setActive(bool active);

 private:
  bool ringing_;
  bool active_;
  int padding_;
  Animation glow_;
};

class RingingGlow : public GlowFrame {
 public:
  RingingGlow(bool active, Gtk::Widget* child) : GlowFrame(child, true, active, 0) {}
  void setActive(bool active) { GlowFrame::setActive(active); }
};

class PulseGlow : public GlowFrame {
 public:
  explicit PulseGlow(Gtk::Widget* child) : GlowFrame(child, false, true, 4) {}
};

// A side panel that slides open (240 ms, ease-out cubic) and shut (180 ms, ease-in cubic): c x 341
// px wide, its content laid out 341 px wide from its left edge, clipped, at opacity
// 0.4 + 0.6 x c. Shut and at rest it takes no space. The last child given keeps showing while
// the panel closes without one.
class CollapsibleSidePanel : public Gtk::Fixed {
 public:
  static constexpr int kWidth = 341;  // a 1 px divider and the 340 px panel
  CollapsibleSidePanel(bool open, Gtk::Widget* child);
  // child may be null: the remembered child stays. A new child replaces (and destroys) the old.
  void update(bool open, Gtk::Widget* child);
  bool open() const { return open_; }
  double openness() const { return openness_.value(); }
  bool running() const { return openness_.running(); }
  // The child on show: the last one given, else the empty box.
  Gtk::Widget* shownChild() const { return child_ ? child_ : static_cast<Gtk::Widget*>(empty_); }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_unmap() override;
  // show_all() shows the content but leaves a shut panel hidden.
  void show_all_vfunc() override;

 private:
  void step();

  bool open_;
  Gtk::Widget* child_ = nullptr;
  Gtk::Box* empty_ = nullptr;
  Animation openness_;
};

}  // namespace qv::ui
