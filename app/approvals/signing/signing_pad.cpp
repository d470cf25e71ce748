/*
 * Takes a signature from mouse drags, paints it and turns it into a PNG data URL. The pad appends
 * points to a stroke list it shares with its creator, repaints, and calls back after each point.
 * Rendering first shifts a copy of the strokes next to the origin, then runs it through the same
 * paint routine as the pad, scaled up by three. The stored points stay in the pad's own
 * coordinates.
 */
#include "app/approvals/signing/signing_pad.h"

#include <cairomm/surface.h>
#include <glib.h>

#include <algorithm>
#include <cmath>

#include "app/ui_kit/ui_kit_palette_signing.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/core/core_translate.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::signing {

namespace {

// The ink of hand-drawn signatures, dark blue in both themes and in the stamp.
const ui::AppColor& kSignatureInk = ui::signingColour::ink;
// Drawn at three times the pad's size so the stamp stays sharp when printed.
constexpr double kRenderScale = 3;

}  // namespace

NormalizedStrokes normalizeStrokes(const SignatureStrokes& strokes) {
  NormalizedStrokes out;
  bool seeded = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (const SignatureStroke& stroke : strokes) {
    for (const SignaturePoint& point : stroke) {
      // The bounds start at the first point, not at zero: strokes lying between x 40 and 90 would
      // otherwise report a minimum of 0 and keep the blank space on their left.
      if (!seeded) {
        minX = maxX = point.x;
        minY = maxY = point.y;
        seeded = true;
      }
      minX = std::min(minX, point.x);
      minY = std::min(minY, point.y);
      maxX = std::max(maxX, point.x);
      maxY = std::max(maxY, point.y);
    }
  }
  if (!seeded) return out;
  for (const SignatureStroke& stroke : strokes) {
    SignatureStroke moved;
    moved.reserve(stroke.size());
    // With minX 40, a point at x 55 lands at 25 and the leftmost one at 10.
    for (const SignaturePoint& point : stroke) moved.push_back({point.x + 10 - minX, point.y + 10 - minY});
    out.strokes.push_back(std::move(moved));
  }
  // x from 40 to 90 gives 50 + 20 = 70; a single point gives 20 x 20, so the size is above zero
  // once a point exists.
  out.width = maxX - minX + 20;
  out.height = maxY - minY + 20;
  return out;
}

void paintSignatureStrokes(const Cairo::RefPtr<Cairo::Context>& cr, const SignatureStrokes& strokes) {
  cr->save();
  ui::setSource(cr, kSignatureInk);
  cr->set_line_width(2.4);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  for (const SignatureStroke& stroke : strokes) {
    if (stroke.size() < 2) continue;
    cr->move_to(stroke.front().x, stroke.front().y);
    for (std::size_t i = 1; i < stroke.size(); ++i) cr->line_to(stroke[i].x, stroke[i].y);
    cr->stroke();
  }
  cr->restore();
}

std::optional<std::string> renderSignaturePng(const SignatureStrokes& strokes) {
  const NormalizedStrokes normal = normalizeStrokes(strokes);
  if (normal.strokes.empty()) return std::nullopt;
  const int width = static_cast<int>(std::ceil(kRenderScale * normal.width));
  const int height = static_cast<int>(std::ceil(kRenderScale * normal.height));
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
  {
    auto cr = Cairo::Context::create(surface);
    // Scaling the context enlarges the pen too: the 2.4 line comes out 7.2 pixels wide.
    cr->scale(kRenderScale, kRenderScale);
    paintSignatureStrokes(cr, normal.strokes);
  }
  surface->flush();
  std::string png;
  surface->write_to_png_stream([&png](const unsigned char* data, unsigned int length) {
    png.append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  });
  if (png.empty()) return std::nullopt;
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(png.data()), png.size());
  std::string url = std::string("data:image/png;base64,") + encoded;
  g_free(encoded);
  return url;
}

SignaturePad::SignaturePad(std::shared_ptr<SignatureStrokes> strokes, std::function<void()> changed)
    : strokes_(std::move(strokes)), changed_(std::move(changed)) {
  set_size_request(-1, 210);
  set_hexpand(true);
  set_name("signing-pad");
  setAccessible(*this, core::translateText("Vẽ tay"), AccessibleRole::canvas);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK | Gdk::BUTTON_MOTION_MASK);
  drag_ = Gtk::GestureDrag::create(*this);
  drag_->signal_drag_begin().connect([this](double x, double y) {
    // GestureDrag reports updates as offsets from the press, so the press point is kept to rebuild
    // pad coordinates: a start at 30 and dx 12 give 42.
    startX_ = x;
    startY_ = y;
    strokes_->push_back({{x, y}});
    queue_draw();
    if (changed_) changed_();
  });
  drag_->signal_drag_update().connect([this](double dx, double dy) {
    // The list is shared, so its other holder may empty it in mid-drag, and back() on an empty
    // vector is undefined.
    if (strokes_->empty()) return;
    strokes_->back().push_back({startX_ + dx, startY_ + dy});
    queue_draw();
    if (changed_) changed_();
  });
}

bool SignaturePad::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  ui::roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 10);
  ui::setSource(cr, ui::status::white);
  // The preserve calls keep the path, which serves the fill, the border and finally the clip that
  // holds the ink inside the rounded corners.
  cr->fill_preserve();
  ui::setSource(cr, palette.border);
  cr->set_line_width(1);
  cr->stroke_preserve();
  cr->clip();
  paintSignatureStrokes(cr, *strokes_);
  return true;
}

}  // namespace qv::signing
