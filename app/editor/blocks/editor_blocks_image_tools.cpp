/*
 * Builds and paints the controls that lie over pictures. addPictureTools() places the badge and
 * the row of pills on the overlay and hands both back, so that the caller decides when they show.
 * A pill runs two animations whose callbacks just queue a redraw, and its on_draw() reads their
 * current values. FramedOverlay asks its callback during drawing, so a change of that condition
 * appears with the next redraw.
 */
#include "app/editor/blocks/editor_blocks_image_tools.h"

#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>

#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"

namespace qv::editor {
namespace {
constexpr ui::AppColor kAmber = ui::status::warning;
constexpr double kPillOpacity = 0.62;
constexpr double kHoveredPillOpacity = 0.75;
constexpr double kRippleOpacity = 0.24;
constexpr double kBadgeOpacity = 0.9;
constexpr int kEdge = 6;
constexpr double kFrameWidth = 1.6;

void paintColour(Gtk::Widget& widget, const ui::AppColor& colour) {
  ui::applyCss(widget, "* { color: " + colour.hex() + "; }");
}

class MissingAltBadge : public Gtk::Box {
 public:
  MissingAltBadge() {
    Gtk::Label* text = ui::makeText(core::translateText("Thiếu ALT"), 10.5, 700);
    paintColour(*text, {1, 1, 1, 1});
    text->set_margin_start(6);
    text->set_margin_end(6);
    text->set_margin_top(2);
    text->set_margin_bottom(2);
    pack_start(*text, Gtk::PACK_SHRINK);
    set_app_paintable(true);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    // The amber goes down before the base class draws the label; the other way round it would
    // cover the text.
    ui::roundedRect(cr, 0, 0, get_allocated_width(), get_allocated_height(), 5);
    ui::setSource(cr, {kAmber.r, kAmber.g, kAmber.b, kBadgeOpacity});
    cr->fill();
    return Gtk::Box::on_draw(cr);
  }
};
}  // namespace

RichImagePill::RichImagePill(RichIcon icon, const std::string& label, std::function<void()> onTap,
                             std::optional<ui::AppColor> colour)
    : HoverRegion(label, AccessibleRole::pushButton, std::move(onTap)),
      hover_(*this, [this] { queue_draw(); }),
      ripple_(*this, [this] { queue_draw(); }) {
  add_events(Gdk::BUTTON_PRESS_MASK);
  // Connected to run before the default handler, and returning false lets the press travel on, so
  // the ripple starts without taking the click from the tap handling.
  signal_button_press_event().connect(
      [this](GdkEventButton* event) {
        if (event->button == 1) {
          pressX_ = event->x;
          pressY_ = event->y;
          // A second press during a ripple starts a new circle from nothing instead of going on
          // from the old one.
          ripple_.set(0);
          ripple_.animateTo(1, kEaseMs, ui::Curve::easeOut());
        }
        return false;
      },
      false);
  setOnHoverChanged([this](bool hovered) { hover_.animateTo(hovered ? 1 : 0, kEaseMs, ui::Curve::easeOut()); });
  const ui::AppColor content = colour.value_or(ui::status::white);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
  row->set_margin_start(8);
  row->set_margin_end(8);
  row->set_margin_top(5);
  row->set_margin_bottom(5);
  Gtk::Label* glyph = ui::makeIcon(richIconGlyph(icon), 13);
  Gtk::Label* text = ui::makeText(label, 11.5, 600);
  paintColour(*glyph, content);
  paintColour(*text, content);
  row->pack_start(*glyph, Gtk::PACK_SHRINK);
  row->pack_start(*text, Gtk::PACK_SHRINK);
  add(*row);
  set_app_paintable(true);
}

// Mixes the two opacities by the hover value: halfway through the easing it is 0.62 + 0.13 * 0.5 =
// 0.685.
double RichImagePill::shownFillOpacity() const {
  return kPillOpacity + (kHoveredPillOpacity - kPillOpacity) * hover_.value();
}

bool RichImagePill::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double w = get_allocated_width(), h = get_allocated_height();
  ui::roundedRect(cr, 0, 0, w, h, 7);
  ui::setSource(cr, {0, 0, 0, shownFillOpacity()});
  cr->fill();
  if (ripple_.running()) {
    const double t = ripple_.value();
    // Far enough to reach the farthest corner from the press.
    const double reach = std::hypot(std::max(pressX_, w - pressX_), std::max(pressY_, h - pressY_));
    // The clip keeps the circle within the rounded corners, and restore() lifts it again before
    // the label is drawn.
    cr->save();
    ui::roundedRect(cr, 0, 0, w, h, 7);
    cr->clip();
    cr->arc(pressX_, pressY_, reach * t, 0, 2 * M_PI);
    // The circle fades as it grows: 0.24 at the press, 0.12 at half way and 0 at the end, so
    // nothing jumps when drawing stops.
    ui::setSource(cr, {1, 1, 1, kRippleOpacity * (1 - t)});
    cr->fill();
    cr->restore();
  }
  return HoverRegion::on_draw(cr);
}

FramedOverlay::FramedOverlay(ui::AppColor accent, std::function<bool()> framed)
    : accent_(accent), framed_(std::move(framed)) {}

bool FramedOverlay::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  // The children come first so that the frame lies over the pictures.
  Gtk::Overlay::on_draw(cr);
  if (framed_ && framed_()) {
    ui::setSource(cr, accent_);
    cr->set_line_width(kFrameWidth);
    // A stroke is centred on its path. Moving the path in by half the line width, 0.8 px, keeps
    // the whole line inside the allocation, where it would otherwise be cut at the edges.
    ui::roundedRect(cr, kFrameWidth / 2, kFrameWidth / 2, get_allocated_width() - kFrameWidth,
                    get_allocated_height() - kFrameWidth, 6);
    cr->stroke();
  }
  return false;
}

Gtk::Widget* missingAltBadge() {
  auto* badge = Gtk::make_managed<MissingAltBadge>();
  badge->set_halign(Gtk::ALIGN_START);
  badge->set_valign(Gtk::ALIGN_END);
  badge->set_margin_start(kEdge);
  badge->set_margin_bottom(kEdge);
  // The label is made visible now, so showing the badge itself is enough later.
  badge->show_all_children();
  return badge;
}

PictureTools addPictureTools(Gtk::Overlay& stage, const std::string& editLabel, std::function<void()> edit,
                             std::function<void()> remove) {
  PictureTools tools;
  tools.badge = missingAltBadge();
  // Keeps a show_all() on the stage or its parents from revealing the badge; it has to be shown
  // explicitly.
  tools.badge->set_no_show_all(true);
  stage.add_overlay(*tools.badge);
  // The badge takes no part in pointer handling, so a press on it reaches the picture below.
  stage.set_overlay_pass_through(*tools.badge, true);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  row->set_halign(Gtk::ALIGN_END);
  row->set_valign(Gtk::ALIGN_START);
  row->set_margin_top(kEdge);
  row->set_margin_end(kEdge);
  row->pack_start(*Gtk::make_managed<RichImagePill>(RichIcon::imageSize, editLabel, std::move(edit)), Gtk::PACK_SHRINK);
  // Running remove directly would destroy this pill while its own tap handler is still on the
  // stack. The idle call holds its own copy of remove, so it does not depend on the pill surviving
  // until then.
  row->pack_start(*Gtk::make_managed<RichImagePill>(
                      RichIcon::close, core::translateText("Xoá"),
                      [remove = std::move(remove)] { Glib::signal_idle().connect_once(remove); }, kDeletePillColour),
                  Gtk::PACK_SHRINK);
  // As with the badge, the row stays hidden under show_all(), while its pills are already visible
  // and appear together with it.
  row->set_no_show_all(true);
  row->show_all_children();
  stage.add_overlay(*row);
  tools.pills = row;
  return tools;
}

}  // namespace qv::editor
