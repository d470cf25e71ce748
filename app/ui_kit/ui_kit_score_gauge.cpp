#include "app/ui_kit/ui_kit_score_gauge.h"

#include <gtkmm/label.h>

#include <algorithm>

#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dashboard_layout.h"
#include "app/ui_kit/ui_kit_painter_marks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {
namespace {

// The ring's stroke and the score's size, as shares of the diameter.
constexpr double kStrokeShare = 0.09;
constexpr double kScoreShare = 0.30;
// The track is the theme's text colour, faint enough to read as empty on either page colour.
constexpr double kTrackOpacity = 0.08;

}  // namespace

ScoreGauge::ScoreGauge(int score, int diameter, std::optional<std::string> caption)
    : score_(score), diameter_(diameter) {
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_START);
  ring_ = Gtk::make_managed<PainterArea<ScoreGaugePainter>>(painter(), diameter, diameter);
  add(*ring_);
  auto* middle = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  middle->set_halign(Gtk::ALIGN_CENTER);
  middle->set_valign(Gtk::ALIGN_CENTER);
  auto* number = makeText(std::to_string(score), diameter * kScoreShare, 700, "qv-fg-text");
  addTabularFigures(*number);
  number->set_xalign(0.5);
  middle->pack_start(*number, false, false);
  if (caption && diameter >= kCaptionMinDiameter) {
    auto* under = makeText(*caption, std::max(9.0, diameter * 0.14), 500, "qv-fg-muted");
    under->set_xalign(0.5);
    middle->pack_start(*under, false, false);
  }
  add_overlay(*middle);
  set_overlay_pass_through(*middle, true);
  setAccessible(*this, std::to_string(score) + (caption ? " " + *caption : ""), AccessibleRole::progressBar);
}

ScoreGaugePainter ScoreGauge::painter() const {
  const AppPalette& p = AppPalette::of(*this);
  return ScoreGaugePainter(std::clamp(score_, 0, 100) / 100.0, SeoStatusIconPainter::colourOf(seoLevel(score_)),
                           p.text.withOpacity(kTrackOpacity), diameter_ * kStrokeShare);
}

void ScoreGauge::on_style_updated() {
  Gtk::Overlay::on_style_updated();
  // A theme switch brings another track colour.
  if (ring_) ring_->setPainter(painter());
}

}  // namespace qv::ui
