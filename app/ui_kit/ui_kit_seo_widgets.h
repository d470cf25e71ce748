// The score ring (a score out of 100 in the colour of its level, that runs to a new value; the
// one gauge of dashboards and of the SEO panel), the SEO status mark, the chip of a host's extra
// toolbar item and the title row of a section inside an editor dialog.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/overlay.h>

#include <functional>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_charts.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_painter_area.h"
#include "app/ui_kit/ui_kit_painter_marks.h"

namespace Gtk {
class Label;
}

namespace qv::ui {

class SeoScoreRing : public Gtk::Overlay {
 public:
  // The caption shows only from this size up.
  static constexpr double kCaptionMinSize = 64;
  static constexpr std::int64_t kChangeMs = 450;
  SeoScoreRing(int score, double size, std::optional<std::string> caption = std::nullopt);
  // Runs the number and the arc from the value shown to score.
  void setScore(int score);
  int score() const { return score_; }
  // The value drawn now, 0 .. 1.
  double shownValue() const { return value_.value(); }
  const ScoreGaugePainter& ring() const { return ring_->painter(); }
  bool showsCaption() const { return caption_ != nullptr; }
  AppColor colour() const;

 protected:
  void on_style_updated() override;

 private:
  void paintValue();

  int score_;
  double size_;
  Animation value_;
  PainterArea<ScoreGaugePainter>* ring_ = nullptr;
  Gtk::Label* number_ = nullptr;
  Gtk::Label* caption_ = nullptr;
};

class SeoStatusMark : public PainterArea<SeoStatusIconPainter> {
 public:
  SeoStatusMark(SeoLevel status, double size);
};

struct RichToolbarItem {
  std::string label;
  std::function<void()> onTap;
  char32_t glyph = 0;
  std::string tooltip;
  AppColor colour;
  Gtk::Widget* trailing = nullptr;
};

// 28 px high, the item's colour at 12 % inside a border of it at 28 %, with the item's tooltip.
class RichToolbarChip : public HoverRegion {
 public:
  explicit RichToolbarChip(const RichToolbarItem& item);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  AppColor colour_;
};

// The title (and an optional one-line subtitle) of a section, top px above it and 6 px below.
class RichSectionLabel : public Gtk::Box {
 public:
  RichSectionLabel(const std::string& title, double top, std::optional<std::string> subtitle = std::nullopt);

 protected:
  void on_style_updated() override;

 private:
  Gtk::Label* title_ = nullptr;
  Gtk::Label* subtitle_ = nullptr;
};

}  // namespace qv::ui
