/*
 * Implements the score ring and the small widgets around it: a status mark, a toolbar chip and a
 * section label. The ring keeps two values, the score it was set to and the animated value now
 * shown; each animation step calls paintValue, which rebuilds the arc, number and colours from
 * both. The ring and the section label take theme colours again when the style changes, while the
 * chip draws its tint from the colour of its item.
 */
#include "app/ui_kit/ui_kit_seo_widgets.h"

#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>

#include "app/ui_kit/ui_kit_dashboard_layout.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_rich_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {

namespace {
// Shares of the ring's size: at size 100 the stroke is 9, the number 30 and the caption 11.
constexpr double kStrokeShare = 0.09;
constexpr double kNumberShare = 0.3;
constexpr double kCaptionShare = 0.11;
}  // namespace

// The score is clamped before anything uses it, so 130 is shown and announced as 100.
SeoScoreRing::SeoScoreRing(int score, double size, std::optional<std::string> caption)
    : score_(std::clamp(score, 0, 100)), size_(size), value_(*this, [this] { paintValue(); }) {
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_START);
  // The first build shows the score at once.
  value_.set(score_ / 100.0);
  const int side = static_cast<int>(std::lround(size));
  // A blank painter to begin with; paintValue at the end of the constructor puts in the real one,
  // once the labels exist as well.
  ring_ = Gtk::make_managed<PainterArea<ScoreGaugePainter>>(ScoreGaugePainter(0, status::clear, status::clear, 0), side, side);
  add(*ring_);
  auto* middle = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  middle->set_halign(Gtk::ALIGN_CENTER);
  middle->set_valign(Gtk::ALIGN_CENTER);
  number_ = makeText(std::to_string(score_), size * kNumberShare, 700);
  setLineHeight(*number_, 1.05);
  addTabularFigures(*number_);
  middle->pack_start(*number_, false, false);
  if (caption && size >= kCaptionMinSize) {
    caption_ = makeText(*caption, size * kCaptionShare, 500);
    middle->pack_start(*caption_, false, false);
  }
  add_overlay(*middle);
  set_overlay_pass_through(*middle, true);
  setAccessible(*this, std::to_string(score_) + (caption ? " " + *caption : ""), AccessibleRole::progressBar);
  paintValue();
}

// Follows the score that was set, not the value shown on the way to it.
AppColor SeoScoreRing::colour() const { return SeoStatusIconPainter::colourOf(seoLevel(score_)); }

void SeoScoreRing::setScore(int score) {
  // Clamped before the comparison, so setting 120 on a ring at 100 starts no animation.
  score = std::clamp(score, 0, 100);
  if (score == score_) return;
  // Stored before the animation starts, because paintValue takes its colour from it: going from 40
  // to 80, the number runs through the values between but already in the colour for 80.
  score_ = score;
  value_.animateTo(score / 100.0, kChangeMs, Curve::easeOutCubic());
  setAccessibleName(*this, std::to_string(score_));
}

void SeoScoreRing::paintValue() {
  if (!number_) return;  // the first value is set before the views exist
  const AppColor c = colour();
  const double v = value_.value();
  ring_->setPainter(ScoreGaugePainter(v, c, atOpacity(AppPalette::of(*this).text, 0.08), size_ * kStrokeShare));
  // The number comes from the animated value so that it keeps step with the arc: 0.426 shows as
  // 43.
  number_->set_text(std::to_string(static_cast<int>(std::lround(v * 100))));
  setTextColour(*number_, c);
  if (caption_) setTextColour(*caption_, atOpacity(c, 0.9));
}

// The track is made from the theme's text colour, so a new theme needs a repaint even when the
// score stays the same.
void SeoScoreRing::on_style_updated() {
  Gtk::Overlay::on_style_updated();
  paintValue();
}

// The size is rounded to whole pixels for both sides, so the mark stays square.
SeoStatusMark::SeoStatusMark(SeoLevel status, double size)
    : PainterArea<SeoStatusIconPainter>(SeoStatusIconPainter(status), static_cast<int>(std::lround(size)),
                                        static_cast<int>(std::lround(size))) {}

RichToolbarChip::RichToolbarChip(const RichToolbarItem& item)
    : HoverRegion(item.label, AccessibleRole::pushButton, item.onTap), colour_(item.colour) {
  set_app_paintable(true);
  set_size_request(-1, 28);
  set_valign(Gtk::ALIGN_CENTER);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->set_margin_start(10);
  row->set_margin_end(10);
  row->pack_start(*makeColouredIcon(item.glyph, 16, item.colour), false, false);
  auto* label = makeColouredText(item.label, 12.5, 600, item.colour, false);
  row->pack_start(*label, false, false);
  // The trailing widget is optional and is packed after the label, inside the chip's margins.
  if (item.trailing) {
    item.trailing->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*item.trailing, false, false);
  }
  add(*row);
  set_tooltip_text(item.tooltip);
}

// The chip paints its own background first and lets the base class draw last, which keeps the icon
// and label on top of the tint.
bool RichToolbarChip::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  setSource(cr, atOpacity(colour_, 0.12));
  roundedRect(cr, 0, 0, w, h, 8);
  cr->fill();
  setSource(cr, atOpacity(colour_, 0.28));
  cr->set_line_width(1);
  // Inset by half a pixel so the 1 px line falls on whole pixels: with w = 100 the left edge is
  // centred on 0.5 and covers 0 to 1, the right one on 99.5 and covers 99 to 100.
  roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 8);
  cr->stroke();
  return HoverRegion::on_draw(cr);
}

RichSectionLabel::RichSectionLabel(const std::string& title, double top, std::optional<std::string> subtitle)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8) {
  set_margin_top(static_cast<int>(std::lround(top)));
  set_margin_bottom(6);
  title_ = makeText(title, 12.5, 600);
  pack_start(*title_, false, false);
  if (subtitle) {
    subtitle_ = makeText(*subtitle, 11.5, 400, {}, true);
    subtitle_->set_xalign(0);
    // The subtitle takes the rest of the row, while the title keeps its natural width.
    pack_start(*subtitle_, true, true);
  }
}

// The labels get their colours here rather than in the constructor, so they follow the theme: the
// title at 0.82 of the text colour, the subtitle at 0.42.
void RichSectionLabel::on_style_updated() {
  Gtk::Box::on_style_updated();
  const RichEditorPalette palette = RichEditorPalette::of(*this);
  setTextColour(*title_, atOpacity(palette.text, 0.82));
  if (subtitle_) setTextColour(*subtitle_, atOpacity(palette.text, 0.42));
}

}  // namespace qv::ui
