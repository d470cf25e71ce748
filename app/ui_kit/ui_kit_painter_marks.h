// Small picture painters: the three-colour drive mark, the SEO status icons, the slash over a
// switched-off call control, the dashed drop-zone border and the region-capture overlay. Each is
// an immutable value with paint(cr, w, h) and shouldRepaint(old); PainterArea shows one.
#pragma once

#include <cairomm/context.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui {

using PaintContext = Cairo::RefPtr<Cairo::Context>;

struct PaintRect {
  double x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PaintRect&) const = default;
};

// The three-colour mark of the drive source; it has no input and never repaints.
class DriveMarkPainter {
 public:
  void paint(const PaintContext& cr, double w, double h) const;
  bool shouldRepaint(const DriveMarkPainter&) const { return false; }
};

// The check, warning and cross of the SEO checks, on a square canvas (heights follow the width).
class SeoStatusIconPainter {
 public:
  explicit SeoStatusIconPainter(SeoLevel level) : level_(level) {}
  SeoLevel level() const { return level_; }
  static AppColor colourOf(SeoLevel level);
  void paint(const PaintContext& cr, double w, double h) const;
  bool shouldRepaint(const SeoStatusIconPainter& old) const { return level_ != old.level_; }

 private:
  SeoLevel level_;
};

// The diagonal slash over the icon of a switched-off microphone or camera: a wide line in the
// button's own fill cuts a gap through the icon, a thin white line shows in it.
class SlashOverlayPainter {
 public:
  explicit SlashOverlayPainter(AppColor colour = status::alert) : colour_(colour) {}
  void paint(const PaintContext& cr, double w, double h) const;
  bool shouldRepaint(const SlashOverlayPainter& old) const { return !(colour_ == old.colour_); }

 private:
  AppColor colour_;
};

// The look of a dashed border; the named variants are those of the documents area.
struct DashedBorderStyle {
  AppColor colour;
  double width = 1;
  double radius = 0;
  double dash = 4;
  double gap = 4;

  // The drop overlay of the documents view.
  static DashedBorderStyle dropOverlay(const AppPalette& palette);
  // The drop zone of the upload dialog.
  static DashedBorderStyle uploadZone(const AppPalette& palette);
  // The file box of the new-document dialog; green while a file is chosen or dragged over.
  static DashedBorderStyle fileBox(const AppPalette& palette, bool active);
  bool operator==(const DashedBorderStyle&) const = default;
};

// The stretches [start, end] of a contour of length that carry dashes: from 0 every dash + gap,
// while the start is short of length, the last one cut at the end.
std::vector<std::pair<double, double>> dashStretches(double length, double dash, double gap);

class DashedBorderPainter {
 public:
  explicit DashedBorderPainter(DashedBorderStyle style) : style_(std::move(style)) {}
  const DashedBorderStyle& style() const { return style_; }
  void paint(const PaintContext& cr, double w, double h) const;
  bool shouldRepaint(const DashedBorderPainter& old) const { return !(style_ == old.style_); }

 private:
  DashedBorderStyle style_;
};

// "W × H" of a selection in whole logical pixels.
std::string captureSizeText(const PaintRect& selection);
// The size label's box for a text textWidth wide: at the selection's left edge, 18 px above it,
// held within 0 and the canvas height.
PaintRect captureLabelBox(const PaintRect& selection, double textWidth, double canvasHeight);

// The dimmed screenshot with the selected region and its size.
class CaptureRegionPainter {
 public:
  CaptureRegionPainter(std::optional<PaintRect> selection, AppColor colour)
      : selection_(selection), colour_(colour) {}
  const std::optional<PaintRect>& selection() const { return selection_; }
  void paint(const PaintContext& cr, double w, double h) const;
  bool shouldRepaint(const CaptureRegionPainter& old) const { return selection_ != old.selection_; }

 private:
  std::optional<PaintRect> selection_;
  AppColor colour_;
};

}  // namespace qv::ui
