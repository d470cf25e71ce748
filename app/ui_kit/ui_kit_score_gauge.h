// The score gauge: the open ring of ScoreGaugePainter filled to a score out of 100 in the colour
// of the score's level over a faint track, with the score in the middle and, on gauges large
// enough to hold it, a caption under the score.
#pragma once

#include <gtkmm/overlay.h>

#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_charts.h"

namespace Gtk {
class Label;
}

namespace qv::ui {

class ScoreGauge : public Gtk::Overlay {
 public:
  // Below this diameter the score alone fills the middle.
  static constexpr int kCaptionMinDiameter = 64;
  // caption is shown as given (translated by the caller).
  ScoreGauge(int score, int diameter, std::optional<std::string> caption = std::nullopt);
  // The ring's painter, as drawn now.
  const ScoreGaugePainter& ring() const { return ring_->painter(); }

 protected:
  void on_style_updated() override;

 private:
  ScoreGaugePainter painter() const;

  int score_;
  int diameter_;
  PainterArea<ScoreGaugePainter>* ring_ = nullptr;
};

}  // namespace qv::ui
