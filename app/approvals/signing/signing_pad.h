// The hand-drawn signature: strokes drawn on the pad, moved next to the origin and rendered at
// three times their size into a transparent PNG for the stamp.
#pragma once

#include <cairomm/context.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/gesturedrag.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv::signing {

struct SignaturePoint {
  double x = 0;
  double y = 0;
  bool operator==(const SignaturePoint&) const = default;
};
using SignatureStroke = std::vector<SignaturePoint>;
using SignatureStrokes = std::vector<SignatureStroke>;

struct NormalizedStrokes {
  SignatureStrokes strokes;
  double width = 0;
  double height = 0;
};
// Every point moved by (10 - min x, 10 - min y); the size is the bounding box with a 10-unit
// margin on every side. No point at all: no stroke and 0 x 0.
NormalizedStrokes normalizeStrokes(const SignatureStrokes& strokes);

// Paints the strokes in dark blue, 2.4 wide with round caps and joins; a stroke of fewer than two
// points paints nothing.
void paintSignatureStrokes(const Cairo::RefPtr<Cairo::Context>& cr, const SignatureStrokes& strokes);

// "data:image/png;base64,..." of the normalised strokes at 3x on a transparent ground
// (ceil(3 w) x ceil(3 h) pixels), or none without a stroke.
std::optional<std::string> renderSignaturePng(const SignatureStrokes& strokes);

// The white drawing pad (210 px high): a drag starts a stroke, each movement adds a point. The
// strokes are shared with the form, which hears of each change.
class SignaturePad : public Gtk::DrawingArea {
 public:
  SignaturePad(std::shared_ptr<SignatureStrokes> strokes, std::function<void()> changed);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  std::shared_ptr<SignatureStrokes> strokes_;
  std::function<void()> changed_;
  Glib::RefPtr<Gtk::GestureDrag> drag_;
  double startX_ = 0;
  double startY_ = 0;
};

}  // namespace qv::signing
