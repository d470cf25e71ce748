/*
 * Paints a wide platform-coloured button and eases between its looks. Hover and busy changes call
 * restyle, which starts a blend from the look on screen to the one targetLook computes; on_draw
 * paints whatever shownLook gives at that moment. The white square is a widget of its own with a
 * separate repeating animation for the ring, and setBusy on the button passes the state on to it.
 * The pointer's cursor follows the busy state through the window remembered on entry.
 */
#include "app/channels/channels_ui_connect_button.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>

#include "app/channels/channels_platform_table.h"
#include "app/channels/channels_ui_platform_icon.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"

namespace qv::channels {
namespace {

constexpr double kRadius = 12;
constexpr int kInnerSpace = 6;  // left and right
constexpr int kRowGap = 10;
constexpr int kArrowSpace = 10;
constexpr double kHoverDarkening = 0.12;
constexpr double kBusyOpacity = 0.6;
constexpr double kShadowOffset = 5;
constexpr double kShadowOpacity = 0.26, kHoverShadowOpacity = 0.38;
constexpr double kShadowBlur = 12, kHoverShadowBlur = 18;
constexpr int kSquareSide = 34;
constexpr double kSquareRadius = 9;
constexpr double kGlyphSize = 17;
constexpr double kLogoSize = 22;
constexpr double kRingSize = 16;
constexpr double kRingLine = 1.8;
constexpr std::int64_t kRingTurnMs = 900;
constexpr double kLabelSize = 14;
constexpr int kLabelWeight = 500;
constexpr double kArrowSize = 16;
constexpr double kArrowOpacity = 0.8;

}  // namespace

// The tap handler tests busy_ when it is pressed, so setBusy can block and free taps without
// replacing the handler. An empty onTap is accepted and does nothing.
PlatformConnectButton::PlatformConnectButton(const std::string& platform, const std::string& label,
                                             std::function<void()> onTap, std::optional<char32_t> icon, bool busy,
                                             std::optional<int> width)
    : ui::HoverRegion(label, AccessibleRole::pushButton,
                      [this, onTap = std::move(onTap)] {
                        if (!busy_ && onTap) onTap();
                      }),
      colour_(platformColour(ChannelPlatformTable::lookup(platform).colour)),
      width_(width),
      busy_(busy),
      ease_(*this, [this] { queue_draw(); }) {
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_START);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, kRowGap);
  row->set_margin_start(kInnerSpace);
  row->set_margin_end(kInnerSpace);
  square_ = Gtk::make_managed<ConnectButtonSquare>(platform, icon, colour_);
  square_->set_valign(Gtk::ALIGN_CENTER);
  square_->setBusy(busy_);
  row->pack_start(*square_, Gtk::PACK_SHRINK);
  Gtk::Label* text = ui::makeColouredText(label, kLabelSize, kLabelWeight, ui::status::white);
  text->set_xalign(0.5);
  text->set_justify(Gtk::JUSTIFY_CENTER);
  row->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
  Gtk::Label* arrow = ui::makeColouredIcon(ui::glyph::arrowRight, kArrowSize, ui::status::white.withOpacity(kArrowOpacity));
  arrow->set_margin_end(kArrowSpace);
  row->pack_start(*arrow, Gtk::PACK_SHRINK);
  add(*row);
  show_all_children();
  // Both ends of the blend are the same look and the ease stands at its end, so a new button
  // appears in its final colours without an animation.
  from_ = to_ = targetLook();
  ease_.set(1);
  setOnHoverChanged([this](bool) { restyle(); });
}

// An unchanged value returns early, which avoids restarting the ease. busy_ is stored before the
// calls below because showCursor and targetLook read it.
void PlatformConnectButton::setBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  square_->setBusy(busy_);
  showCursor();
  restyle();
}

// Busy wins over hover for the fill, which becomes 60 % opaque, while the shadow follows the
// pointer in both states.
PlatformConnectButton::Look PlatformConnectButton::targetLook() const {
  const bool over = hovered();
  Look look;
  look.fill = busy_ ? colour_.withOpacity(kBusyOpacity) : over ? colour_.mix(ui::status::black, kHoverDarkening) : colour_;
  look.shadow = {colour_.withOpacity(over ? kHoverShadowOpacity : kShadowOpacity), kShadowOffset,
                 over ? kHoverShadowBlur : kShadowBlur};
  return look;
}

// Blends by the ease's progress: halfway from the resting to the hovered look, the blur is 12 +
// (18 - 12) * 0.5 = 15. The offset is equal in both looks and needs no blend.
PlatformConnectButton::Look PlatformConnectButton::shownLook() const {
  const double t = ease_.value();
  return {from_.fill.mix(to_.fill, t),
          {from_.shadow.colour.mix(to_.shadow.colour, t), kShadowOffset,
           from_.shadow.blur + (to_.shadow.blur - from_.shadow.blur) * t}};
}

ui::AppColor PlatformConnectButton::shownFill() const { return shownLook().fill; }
ui::BoxShadow PlatformConnectButton::shownShadow() const { return shownLook().shadow; }

// shownLook must be read before the ease is reset. That way a change in the middle of an ease
// continues from the colours on screen; after the reset it would jump back to the old start.
void PlatformConnectButton::restyle() {
  from_ = shownLook();
  to_ = targetLook();
  ease_.set(0);
  ease_.animateTo(1, kConnectButtonEaseMs, ui::Curve::easeOut());
}

bool PlatformConnectButton::on_enter_notify_event(GdkEventCrossing* event) {
  const bool handled = ui::HoverRegion::on_enter_notify_event(event);
  // The event's window is the one under the pointer, so the cursor is set there. It is stored
  // before showCursor, which needs it.
  inputWindow_ = event->window;
  showCursor();
  return handled;
}

void PlatformConnectButton::on_unrealize() {
  // The window is destroyed with the realized widget, so the pointer is dropped first and a later
  // setBusy can't use it.
  inputWindow_ = nullptr;
  ui::HoverRegion::on_unrealize();
}

// The hand says "this can be clicked"; a busy button cannot.
void PlatformConnectButton::showCursor() {
  // Until the pointer has entered there is no window; the entry sets the cursor then.
  if (!inputWindow_) return;
  GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(inputWindow_), busy_ ? "default" : "pointer");
  gdk_window_set_cursor(inputWindow_, cursor);
  // The GDK window takes its own reference, so the one created here is released.
  if (cursor) g_object_unref(cursor);
}

// A given width is both minimum and natural: 300 stays 300, 500 becomes 420. Without one the
// button asks for 420 but may shrink to its content's minimum.
void PlatformConnectButton::get_preferred_width_vfunc(int& minimum, int& natural) const {
  if (width_) {
    minimum = natural = std::clamp(*width_, 0, kConnectButtonMaxWidth);
    return;
  }
  ui::HoverRegion::get_preferred_width_vfunc(minimum, natural);
  minimum = std::min(minimum, kConnectButtonMaxWidth);
  natural = kConnectButtonMaxWidth;
}

void PlatformConnectButton::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = kConnectButtonHeight;
}

// GTK cuts drawing off at the widget's clip, so the clip is widened for the shadow. A 300 x 46
// button gets 18 px on the left, right and top and 5 + 18 = 23 px below: 336 x 87. The base call
// runs first, and its clip is joined in so that nothing it covers is lost.
void PlatformConnectButton::on_size_allocate(Gtk::Allocation& allocation) {
  ui::HoverRegion::on_size_allocate(allocation);
  // The shadow reaches beyond the button; the deeper one of the hovered look counts.
  const int around = static_cast<int>(std::ceil(kHoverShadowBlur));
  const int below = static_cast<int>(std::ceil(kShadowOffset + kHoverShadowBlur));
  Gtk::Allocation clip(allocation.get_x() - around, allocation.get_y() - around, allocation.get_width() + 2 * around,
                       allocation.get_height() + around + below);
  clip.join(get_clip());
  set_clip(clip);
}

bool PlatformConnectButton::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const Look look = shownLook();
  const double w = get_allocated_width(), h = get_allocated_height();
  // The order is back to front: shadow, fill, then the base class, which draws the row over them.
  ui::drawShadow(cr, 0, 0, w, h, kRadius, look.shadow.offsetY, look.shadow.blur, 0, look.shadow.colour);
  ui::roundedRect(cr, 0, 0, w, h, kRadius);
  ui::setSource(cr, look.fill);
  cr->fill();
  return ui::HoverRegion::on_draw(cr);
}

ConnectButtonSquare::ConnectButtonSquare(const std::string& platform, std::optional<char32_t> icon,
                                         const ui::AppColor& colour)
    : icon_(icon), colour_(colour), spin_(*this, [this] { queue_draw(); }) {
  set_size_request(kSquareSide, kSquareSide);
  // The logo exists just when no glyph was given, so logo_ stays null otherwise. It is centred at
  // (34 - 22) / 2 = 6 px.
  if (!icon_) {
    logo_ = Gtk::make_managed<PlatformIcon>(platform, kLogoSize);
    const int at = static_cast<int>(std::lround((kSquareSide - kLogoSize) / 2));
    put(*logo_, at, at);
    logo_->show();
  }
}

void ConnectButtonSquare::setBusy(bool busy) {
  busy_ = busy;
  if (logo_) logo_->set_visible(!busy_);
  if (busy_) {
    // The animation runs just while busy, since each of its steps asks for a redraw.
    spin_.repeat(kRingTurnMs);
  } else {
    spin_.stop();
  }
  queue_draw();
}

bool ConnectButtonSquare::showsLogo() const { return logo_ && !busy_; }
double ConnectButtonSquare::ringSize() const { return busy_ ? kRingSize : 0; }

bool ConnectButtonSquare::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double c = kSquareSide / 2.0;
  ui::roundedRect(cr, 0, 0, kSquareSide, kSquareSide, kSquareRadius);
  ui::setSource(cr, ui::status::white);
  cr->fill();
  if (busy_) {
    // Three quarters of a circle turning once per period.
    const double start = spin_.value() * 2 * M_PI;
    // The radius is that of the line's middle: (16 - 1.8) / 2 = 7.1, plus half the line gives an
    // outer radius of 8. At a spin value of 0.25 the arc runs from π/2 to 2π.
    cr->arc(c, c, (kRingSize - kRingLine) / 2, start, start + 1.5 * M_PI);
    cr->set_line_width(kRingLine);
    cr->set_line_cap(Cairo::LINE_CAP_ROUND);
    ui::setSource(cr, colour_);
    cr->stroke();
    // Returning before the base class draws keeps the logo from being painted under the ring.
    return true;
  }
  if (icon_) {
    ui::drawCentredIcon(*this, cr, *icon_, c, c, kGlyphSize, colour_);
    return true;
  }
  return Gtk::Fixed::on_draw(cr);
}

}  // namespace qv::channels
