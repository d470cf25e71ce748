/*
 * Builds the small marks, rows and panels that show a state: counted navigation buttons, inbox
 * folders, option rows, the live badge, the glow and the sliding side panel. The tappable ones
 * hand their label and tap action to HoverRegion, keep their data in a member, and paint through a
 * FillBox whose colour function reads that data and the hover state at each painting; a hover
 * change therefore only has to refresh the fill. The animated ones hold an animation whose
 * callback asks for a redraw or a new layout, and the drawing and size methods read its current
 * value. Child widgets are made managed, so the container they are packed into owns them.
 */
#include "app/ui_kit/ui_kit_indicators.h"

#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <algorithm>
#include <cmath>

#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"

namespace qv::ui {
namespace {

AppColor transparent() { return status::clear; }

// The selected folder fill of the inbox column, fixed by brightness (not a palette field).
AppColor folderSelectedFill(const AppPalette& p) {
  return p.isDark ? status::white.withOpacity(0.10) : fixed::folderSelectedLight;
}

// A folder's row fill, height px tall: the selection colour, else the soft fill while region is
// hovered. Both belong to the widget the fill is inside, so they outlive it.
FillBox* makeFolderFill(const HoverRegion& region, const InboxFolder& folder, int height) {
  auto* fill = Gtk::make_managed<FillBox>(Gtk::ORIENTATION_HORIZONTAL, 8, 120, [&region, &folder](const AppPalette& p) {
    if (folder.selected) return folderSelectedFill(p);
    return region.hovered() ? p.softFill : transparent();
  });
  fill->set_size_request(-1, height);
  fill->set_margin_top(1);
  fill->set_margin_bottom(1);
  return fill;
}

// The red count pill of a navigation destination, ringed in the rail colour so it stands off the
// pill it overlaps.
class CountBubble : public Gtk::DrawingArea {
 public:
  // The width is the measured text rounded up plus 10 px, and at least the 17 px height, so a
  // narrow count makes a circle and a longer one a pill. A text 6.2 px wide gives 7 + 10 = 17, one
  // 13.4 px wide gives 14 + 10 = 24.
  explicit CountBubble(std::string text) : text_(std::move(text)) {
    const int w = std::max(17, static_cast<int>(std::ceil(textWidth(*this, text_, 10, 500))) + 10);
    set_size_request(w, 17);
    set_halign(Gtk::ALIGN_END);
    set_valign(Gtk::ALIGN_START);
  }

 protected:
  // Paints two pills, the rail colour first and the red one 1.5 px inside it, so the rim left over
  // is the ring. At 17 px high the outer radius is min(9, 8.5) = 8.5 and the inner one min(7.5, 7)
  // = 7, which keeps both ends fully round.
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const auto& p = AppPalette::of(*this);
    const double w = get_allocated_width(), h = get_allocated_height();
    setSource(cr, p.sidebar);
    roundedRect(cr, 0, 0, w, h, std::min(9.0, h / 2));
    cr->fill();
    setSource(cr, status::alert);
    roundedRect(cr, 1.5, 1.5, w - 3, h - 3, std::min(7.5, (h - 3) / 2));
    cr->fill();
    drawCentredText(*this, cr, text_, w / 2, h / 2, 10, 500, status::white);
    return true;
  }

 private:
  std::string text_;
};

// A filled circle with an optional ring in the rail colour.
class Dot : public Gtk::DrawingArea {
 public:
  // The size includes the ring, which is taken from the coloured circle and not added outside it:
  // size 10 with ring 2 leaves a coloured radius of 5 - 2 = 3. A ring of 0 fills the whole size
  // with the colour.
  Dot(AppColor colour, int size, double ring) : colour_(colour), ring_(ring) { set_size_request(size, size); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width(), h = get_allocated_height();
    const double r = std::min(w, h) / 2;
    if (ring_ > 0) {
      setSource(cr, AppPalette::of(*this).sidebar);
      cr->arc(w / 2, h / 2, r, 0, 2 * M_PI);
      cr->fill();
    }
    setSource(cr, colour_);
    cr->arc(w / 2, h / 2, r - ring_, 0, 2 * M_PI);
    cr->fill();
    return true;
  }

 private:
  AppColor colour_;
  double ring_;
};

// A dot colour takes precedence over the icon. Selection recolours only the icon; a dot keeps its
// own colour.
Gtk::Widget* leadingMark(char32_t icon, const std::optional<AppColor>& dot, int dotSize, double iconSize, bool selected) {
  if (dot) return Gtk::make_managed<Dot>(*dot, dotSize, 0);
  return makeIcon(icon, iconSize, selected ? "qv-fg-accent" : "qv-fg-muted");
}

}  // namespace

// Zero and negative counts give no value instead of a text "0", so a caller can use the result
// itself to decide whether to add a badge.
std::optional<std::string> countBadgeText(int count) {
  if (count <= 0) return std::nullopt;
  return cappedCount(count);
}

// The base class is initialised before destination_, so d still holds its label and tap action
// when they are read, and only then is it moved. From the body on, read destination_ and never d.
NavDestinationButton::NavDestinationButton(NavDestination d)
    : HoverRegion(d.label, AccessibleRole::pushButton, d.onTap), destination_(std::move(d)) {
  const bool bar = destination_.horizontal;
  const bool selected = destination_.selected;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_top(bar ? 2 : 4);
  column->set_margin_bottom(bar ? 2 : 4);
  column->set_halign(Gtk::ALIGN_CENTER);

  // The colour is worked out at painting time through this, and selection is tested first, so
  // hovering does not change a selected pill.
  pill_ = Gtk::make_managed<FillBox>(Gtk::ORIENTATION_VERTICAL, 11, 140, [this](const AppPalette& p) {
    if (destination_.selected) return p.accent.withOpacity(0.14);
    return hovered() ? p.softFill : transparent();
  });
  pill_->set_size_request(bar ? 52 : 44, bar ? 30 : 36);
  auto* icon = makeIcon(destination_.icon, 20, selected ? "qv-fg-accent" : "qv-fg-muted");
  icon->set_valign(Gtk::ALIGN_CENTER);
  icon->set_halign(Gtk::ALIGN_CENTER);
  pill_->pack_start(*icon, true, true);

  // The badge sits 3 px above and 2 px beyond the pill's top-right corner: the overlay leaves
  // that room around the pill.
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->set_halign(Gtk::ALIGN_CENTER);
  pill_->set_halign(Gtk::ALIGN_CENTER);
  pill_->set_margin_top(3);
  pill_->set_margin_start(2);
  pill_->set_margin_end(2);
  overlay->add(*pill_);
  if (auto text = badgeText()) {
    auto* bubble = Gtk::make_managed<CountBubble>(*text);
    overlay->add_overlay(*bubble);
    // Lets pointer events through the bubble, so that hovering or pressing on it still counts for
    // the button beneath.
    overlay->set_overlay_pass_through(*bubble, true);
  }
  if (destination_.dotColor) {
    auto* dot = Gtk::make_managed<Dot>(*destination_.dotColor, 10, 2);
    dot->set_halign(Gtk::ALIGN_END);
    dot->set_valign(Gtk::ALIGN_END);
    dot->set_margin_end(4);  // 2 px from the pill's edge, inside the 2 px of room
    dot->set_margin_bottom(2);
    overlay->add_overlay(*dot);
    overlay->set_overlay_pass_through(*dot, true);
  }
  column->pack_start(*overlay, false, false);

  auto* label = makeText(destination_.label, 10.5, selected ? 500 : 400, selected ? "qv-fg-accent" : "qv-fg-muted", true);
  label->set_xalign(0.5);
  // Limited in pixels of the caption's own font: a limit in characters follows the widget's font,
  // which is not the caption's and is measured again as the window turns active or inactive.
  auto* room = Gtk::make_managed<WidthLimit>();
  room->setMaxWidth(destination_.labelWidth);
  room->set_halign(Gtk::ALIGN_CENTER);
  room->set_margin_top(bar ? 2 : 3);
  room->add(*label);
  column->pack_start(*room, false, false);
  add(*column);
  if (!destination_.hint.empty()) set_tooltip_text(destination_.hint);
  // The fill cannot notice a hover change by itself; without this refresh the pill would keep its
  // old colour until something else redrew it.
  setOnHoverChanged([this](bool) { pill_->refresh(); });
}

InboxFolderRow::InboxFolderRow(InboxFolder f)
    : HoverRegion(f.label, AccessibleRole::pushButton, f.onTap), folder_(std::move(f)) {
  // The fill keeps a reference to the folder it is given, so it must get the member folder_; the
  // parameter f has been moved from and ends with the constructor.
  fill_ = makeFolderFill(*this, folder_, 34);
  auto* lead = leadingMark(folder_.icon, folder_.dotColor, 9, 18, folder_.selected);
  lead->set_halign(Gtk::ALIGN_CENTER);
  lead->set_valign(Gtk::ALIGN_CENTER);
  auto* leadBox = Gtk::make_managed<Gtk::Box>();
  // A fixed 18 px column centres either a 9 px dot or an 18 px icon, so the labels of all rows
  // start at the same place.
  leadBox->set_size_request(18, -1);
  leadBox->set_margin_start(10);
  leadBox->pack_start(*lead, true, false);
  fill_->pack_start(*leadBox, false, false);
  auto* label = makeText(folder_.label, 13.5, folder_.selected ? 500 : 400, {}, true);
  label->set_margin_start(10);
  label->set_valign(Gtk::ALIGN_CENTER);
  fill_->pack_start(*label, true, true);
  if (folder_.count > 0) {
    auto* badge = Gtk::make_managed<UnreadBadge>(folder_.count, AppPalette::of(*this).unread);
    badge->set_valign(Gtk::ALIGN_CENTER);
    badge->set_margin_start(6);
    fill_->pack_start(*badge, false, false);
  }
  if (folder_.trailing) {
    auto* trailing = makeText(*folder_.trailing, 12, 400, "qv-fg-muted");
    trailing->set_valign(Gtk::ALIGN_CENTER);
    trailing->set_margin_start(6);
    fill_->pack_start(*trailing, false, false);
  }
  fill_->set_margin_end(0);
  // The end gap is a widget inside the fill because a margin on the fill would shorten the
  // coloured area; this way the colour reaches the row's edge while the content stops 10 px before
  // it.
  auto* endPad = Gtk::make_managed<Gtk::Box>();
  endPad->set_size_request(10, -1);
  fill_->pack_start(*endPad, false, false);
  add(*fill_);
  setOnHoverChanged([this](bool) { fill_->refresh(); });
}

// Adds the exact count in brackets when there is one: a label "Work" with 3 gives "Work (3)", and
// with 0 or less it stays "Work".
std::string InboxFolderButton::hintFor(const std::string& label, int count) {
  return count >= 1 ? label + " (" + std::to_string(count) + ")" : label;
}

// The narrow form of a folder shows no label, so the tooltip carries the name and the count. The
// badge is laid over the top right corner and therefore takes no room from the centred mark.
InboxFolderButton::InboxFolderButton(InboxFolder f)
    : HoverRegion(f.label, AccessibleRole::pushButton, f.onTap), folder_(std::move(f)) {
  fill_ = makeFolderFill(*this, folder_, 38);
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  auto* lead = leadingMark(folder_.icon, folder_.dotColor, 10, 19, folder_.selected);
  lead->set_halign(Gtk::ALIGN_CENTER);
  lead->set_valign(Gtk::ALIGN_CENTER);
  auto* centre = Gtk::make_managed<Gtk::Box>();
  centre->pack_start(*lead, true, true);
  overlay->add(*centre);
  if (folder_.count > 0) {
    auto* badge = Gtk::make_managed<UnreadBadge>(folder_.count, AppPalette::of(*this).unread);
    badge->set_halign(Gtk::ALIGN_END);
    badge->set_valign(Gtk::ALIGN_START);
    badge->set_margin_top(2);
    overlay->add_overlay(*badge);
    overlay->set_overlay_pass_through(*badge, true);
  }
  fill_->pack_start(*overlay, true, true);
  add(*fill_);
  set_tooltip_text(hintFor(folder_.label, folder_.count));
  setOnHoverChanged([this](bool) { fill_->refresh(); });
}

// The trailing widget is optional and may be null. Its start margin and vertical alignment are
// overwritten here, so values set by the caller are lost.
HoverOptionRow::HoverOptionRow(char32_t icon, const std::string& title, const std::string& subtitle,
                               std::function<void()> onTap, Gtk::Widget* trailing)
    : HoverRegion(title, AccessibleRole::menuItem, std::move(onTap)) {
  fill_ = Gtk::make_managed<FillBox>(Gtk::ORIENTATION_HORIZONTAL, 8, 100, [this](const AppPalette& p) {
    return hovered() ? p.softFill : transparent();
  });
  auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  inner->set_margin_start(8);
  inner->set_margin_end(8);
  inner->set_margin_top(7);
  inner->set_margin_bottom(7);
  auto* tile = Gtk::make_managed<Gtk::Box>();
  tile->set_size_request(30, 30);
  tile->get_style_context()->add_class("qv-option-tile");
  tile->set_valign(Gtk::ALIGN_CENTER);
  auto* glyphLabel = makeIcon(icon, 16, "qv-fg-accent");
  tile->pack_start(*glyphLabel, true, true);
  inner->pack_start(*tile, false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
  texts->set_margin_start(10);
  texts->set_valign(Gtk::ALIGN_CENTER);
  texts->pack_start(*makeText(title, 13.5, 500, {}, true), false, false);
  texts->pack_start(*makeText(subtitle, 11.5, 400, "qv-fg-muted", true), false, false);
  inner->pack_start(*texts, true, true);
  if (trailing) {
    trailing->set_margin_start(8);
    trailing->set_valign(Gtk::ALIGN_CENTER);
    inner->pack_start(*trailing, false, false);
  }
  fill_->pack_start(*inner, true, true);
  add(*fill_);
  setOnHoverChanged([this](bool) { fill_->refresh(); });
}

LiveBadge::LiveBadge(bool live)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 5),
      live_(live),
      word_(live ? translateText("TRỰC TIẾP") : translateText("ĐÃ DỪNG")),
      pulse_(*this, [this] {
        // A stopped badge creates no dot, hence the test before the redraw.
        if (dot_) dot_->queue_draw();
      }) {
  set_app_paintable(true);
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_START);
  set_margin_start(0);
  auto* inner = this;
  inner->set_border_width(0);
  // The vertical padding sits on the children, as the badge itself has no border; the background
  // drawn over the whole allocation then extends 4 px above and below them.
  auto pad = [](Gtk::Widget& w) {
    w.set_margin_top(4);
    w.set_margin_bottom(4);
  };
  if (live_) {
    dot_ = Gtk::make_managed<Gtk::DrawingArea>();
    dot_->set_size_request(7, 7);
    dot_->set_valign(Gtk::ALIGN_CENTER);
    dot_->set_margin_start(8);
    // The handler reads the opacity afresh at every draw, so the pulse only has to queue a redraw
    // of the dot and the rest of the badge is left alone.
    dot_->signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) {
      const double w = dot_->get_allocated_width(), h = dot_->get_allocated_height();
      setSource(cr, status::white.withOpacity(dotOpacity()));
      cr->arc(w / 2, h / 2, std::min(w, h) / 2, 0, 2 * M_PI);
      cr->fill();
      return true;
    });
    pack_start(*dot_, false, false);
    // 35 % -> 100 % in 1100 ms and back, for as long as the badge lives.
    pulse_.repeat(1100, true);
  } else {
    auto* mark = makeIcon(glyph::toolkitStopped, 11, "qv-fg-white");
    mark->set_margin_start(8);
    pad(*mark);
    pack_start(*mark, false, false);
  }
  auto* word = makeText(word_, 10, 800, "qv-fg-white");
  word->set_line_wrap(false);
  setFont(*word, 10, 800, nullptr, 0.4);
  word->set_margin_end(8);
  pad(*word);
  pack_start(*word, false, false);
  setAccessible(*this, word_, AccessibleRole::label);
}

// Maps the pulse from 0..1 to 0.35..1, so the dot dims but never vanishes: a value of 0.5 gives
// 0.35 + 0.325 = 0.675. A stopped badge gives 0.
double LiveBadge::dotOpacity() const { return live_ ? 0.35 + 0.65 * pulse_.value() : 0; }

// The background must be painted before the base class draws the children, or it would cover the
// word and the mark.
bool LiveBadge::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double w = get_allocated_width(), h = get_allocated_height();
  setSource(cr, live_ ? status::live : status::black.withOpacity(0.55));
  roundedRect(cr, 0, 0, w, h, h / 2);
  cr->fill();
  return Gtk::Box::on_draw(cr);
}

namespace {
constexpr std::int64_t kGlowPeriodMs = 1400;
// How far, in pixels, the glow has grown at the end of a run. The clip in on_size_allocate is
// derived from it too, so changing it here keeps both in step.
constexpr double kGlowMaxSpread = 10;
}  // namespace

// The constructor does not start the glow; on_map does. The child may be null, and its margins are
// replaced by the padding.
GlowFrame::GlowFrame(Gtk::Widget* child, bool ringing, bool active, int padding)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      ringing_(ringing),
      active_(active),
      padding_(padding),
      glow_(*this, [this] { queue_draw(); }) {
  set_app_paintable(true);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  if (child) {
    child->set_margin_start(padding);
    child->set_margin_end(padding);
    child->set_margin_top(padding);
    child->set_margin_bottom(padding);
    pack_start(*child, false, false);
  }
  setAccessibleRole(*this, AccessibleRole::panel);
}

// As t goes from 0 to 1 the glow widens and fades to nothing, so the jump back to the start of the
// next run happens while it is invisible. When ringing, t = 0.25 gives spread 2.5, opacity 0.75 *
// 0.35 = 0.2625 and blur 2. The active flag matters only when ringing; otherwise the glow is
// always there, stronger and without blur.
std::optional<GlowFrame::Shadow> GlowFrame::shadowAt(double t) const {
  if (ringing_ && !active_) return std::nullopt;
  if (ringing_) return Shadow{kGlowMaxSpread * t, (1 - t) * 0.35, 2};
  return Shadow{kGlowMaxSpread * t, (1 - t) * 0.45, 0};
}

void GlowFrame::setActive(bool active) {
  active_ = active;
  queue_draw();
}

// The clip is set after the base class has allocated, because that allocation sets a clip of its
// own. With 13 px of room, a 40 x 40 frame at (100, 50) gets a 66 x 66 clip at (87, 37).
void GlowFrame::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  // Room for the widest glow (spread, blur and a pixel of antialiasing) outside the allocation.
  const int room = static_cast<int>(kGlowMaxSpread) + 3;
  Gtk::Allocation clip(allocation.get_x() - room, allocation.get_y() - room, allocation.get_width() + 2 * room,
                       allocation.get_height() + 2 * room);
  set_clip(clip);
}

// Runs the animation only while the frame is mapped, so a hidden frame asks for no redraws;
// on_unmap is its counterpart.
void GlowFrame::on_map() {
  Gtk::Box::on_map();
  glow_.repeat(kGlowPeriodMs);
}

void GlowFrame::on_unmap() {
  glow_.stop();
  Gtk::Box::on_unmap();
}

bool GlowFrame::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (auto shadow = shadowNow(); shadow && shadow->opacity > 0) {
    const double w = get_allocated_width(), h = get_allocated_height();
    // The glow spreads outside the allocation; the clip set in size-allocate leaves it room.
    const double r = std::min(w, h) / 2 + shadow->spread;
    const int rings = std::max(1, static_cast<int>(std::ceil(shadow->blur)));
    // Imitates a blur with stacked discs, largest first, which share the opacity, so the overlap
    // is denser towards the middle. Blur 2 and opacity 0.175 draw radii r + 2 and r + 1 at 0.0875
    // each, then the core below adds radius r at 0.0875. Without blur the loop runs once and draws
    // a single disc of radius r at full opacity.
    for (int i = rings; i >= 1; --i) {
      const double grow = shadow->blur > 0 ? shadow->blur * i / rings : 0;
      setSource(cr, status::success.withOpacity(shadow->opacity / rings));
      cr->arc(w / 2, h / 2, r + grow, 0, 2 * M_PI);
      cr->fill();
    }
    if (shadow->blur > 0) {
      setSource(cr, status::success.withOpacity(shadow->opacity * 0.5));
      cr->arc(w / 2, h / 2, r, 0, 2 * M_PI);
      cr->fill();
    }
  }
  return Gtk::Box::on_draw(cr);
}

CollapsibleSidePanel::CollapsibleSidePanel(bool open, Gtk::Widget* child)
    : open_(open), openness_(*this, [this] { step(); }) {
  set_has_window(true);  // its own window clips the 341 px content at the panel's edge
  // The openness starts at its end value and open_ already equals open, so the update below places
  // the child without starting an animation.
  openness_.set(open ? 1 : 0);
  update(open, child);
  setAccessible(*this, {}, AccessibleRole::panel);
}

// A null child, or the one already held, leaves the content as it is. A different child replaces
// the old one, which is destroyed here, so the caller must not use its old pointer afterwards. The
// empty box only fills the place until the first child arrives.
void CollapsibleSidePanel::update(bool open, Gtk::Widget* child) {
  if (child && child != child_) {
    if (child_) gtk_widget_destroy(GTK_WIDGET(child_->gobj()));
    child_ = child;
    if (empty_) {
      gtk_widget_destroy(GTK_WIDGET(empty_->gobj()));
      empty_ = nullptr;
    }
    put(*child_, 0, 0);
    child_->show();
  } else if (!child_ && !empty_) {
    empty_ = Gtk::make_managed<Gtk::Box>();
    put(*empty_, 0, 0);
    empty_->show();
  }
  // Only a real change starts a run, so repeated updates with the same state do not restart the
  // movement.
  if (open != open_) {
    open_ = open;
    if (open) {
      openness_.animateTo(1, 240, Curve::easeOutCubic());
    } else {
      openness_.animateTo(0, 180, Curve::easeInCubic());
    }
  }
  // Needed even when the state did not change, since a new child must still get its opacity and a
  // layout.
  step();
}

// Applies the current openness to everything that depends on it. Opacity goes from 0.4 to 1, so
// halfway it is 0.7. Testing running() as well as the value keeps the panel visible at the start
// of opening, when the value is still 0.
void CollapsibleSidePanel::step() {
  if (child_) child_->set_opacity(std::clamp(0.4 + 0.6 * openness_.value(), 0.0, 1.0));
  // Shut and at rest it takes no space at all (GTK gives a shown widget at least 1 px).
  set_visible(openness_.running() || openness_.value() > 0);
  queue_resize();
}

// Minimum and natural width are equal, so the parent follows the animation exactly. At 341 px full
// width, an openness of 0.5 gives 170.5, rounded to 171.
void CollapsibleSidePanel::get_preferred_width_vfunc(int& minimum, int& natural) const {
  const double c = std::clamp(openness_.value(), 0.0, 1.0);
  minimum = natural = static_cast<int>(std::lround(c * kWidth));
}

void CollapsibleSidePanel::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  if (get_realized()) {
    // A window exists only once the widget is realized, and it cannot be smaller than 1 x 1, hence
    // the lower limits.
    get_window()->move_resize(allocation.get_x(), allocation.get_y(), std::max(1, allocation.get_width()),
                              std::max(1, allocation.get_height()));
  }
  Gtk::Widget* content = child_ ? child_ : empty_;
  if (content && content->get_visible()) {
    int minHeight = 0, natHeight = 0;
    // The content is measured and placed at full width however narrow the panel is, so its text
    // does not wrap anew at each step and the window cuts off the rest. If it needs 720 px of
    // height and the panel has 600, it gets 720 and the lower 120 are clipped.
    content->get_preferred_height_for_width(kWidth, minHeight, natHeight);
    Gtk::Allocation inner(0, 0, kWidth, std::max(allocation.get_height(), minHeight));
    content->size_allocate(inner);
  }
}

// Shows the content but decides the panel's own visibility from the openness, so a show_all on a
// parent does not reveal a shut panel.
void CollapsibleSidePanel::show_all_vfunc() {
  if (Gtk::Widget* content = shownChild()) content->show_all();
  set_visible(openness_.running() || openness_.value() > 0);
}

void CollapsibleSidePanel::on_unmap() {
  // Leaving the screen ends the run where it was heading.
  if (openness_.running()) openness_.set(open_ ? 1 : 0);
  Gtk::Fixed::on_unmap();
}

}  // namespace qv::ui
